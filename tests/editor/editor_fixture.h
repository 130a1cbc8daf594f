// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <memory>

#include "editor/form1.h"
#include "editor/module1.h"
#include "fake_hid.h"
#include "fake_prompts.h"

// A main window as start-up leaves it (reset, grid built), with scripted dialogs and a fake
// board library; not shown unless a test shows it.
struct EditorFixture {
    FakePrompts prompts;
    FakeHid hid;
    Module1 module{prompts, hid};
    std::unique_ptr<Form1> form;

    EditorFixture()
    {
        module.endProgram = [this](int status) { endStatus = status; };
        form = std::make_unique<Form1>(module);
        form->ClearVariables();
        form->BuildInputGrid();
    }

    int endStatus = -1;
};
