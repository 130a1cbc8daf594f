// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <memory>

#include "editor/main_window.h"
#include "editor/editor_context.h"
#include "fake_hid.h"
#include "fake_prompts.h"

namespace vpe::editor {

// A main window as start-up leaves it (reset, grid built), with scripted dialogs and a fake
// board library; not shown unless a test shows it.
struct EditorFixture {
    FakePrompts prompts;
    FakeHid hid;
    EditorContext context{prompts, hid};
    std::unique_ptr<MainWindow> form;

    EditorFixture()
    {
        context.endProgram = [this](int status) { endStatus = status; };
        form = std::make_unique<MainWindow>(context);
        form->Doc().Clear();
        form->BuildInputGrid();
    }

    int endStatus = -1;
};

}  // namespace vpe::editor
