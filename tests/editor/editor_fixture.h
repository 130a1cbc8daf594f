// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QTest>
#include <memory>

#include "editor/widgets/client_area.h"
#include "editor/views/main_window.h"
#include "editor/views/editor_context.h"
#include "fake_hid.h"
#include "fake_prompts.h"

namespace vpe::editor {

// A main window as start-up leaves it (reset, grid built), with scripted dialogs and a fake
// board library; not shown unless a test shows it.
struct EditorFixture {
    FakePrompts prompts;
    FakeHid hid;
    EditorContext context{prompts, hid};
    std::unique_ptr<MainWindow> window;

    EditorFixture()
    {
        context.endProgram = [this](int status) { endStatus = status; };
        window = std::make_unique<MainWindow>(context);
        window->Doc().Clear();
        window->BuildInputGrid();
    }

    // Shows the window at `size`; false when it never came on screen.
    [[nodiscard]] bool Show(QSize size)
    {
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Shows the window with a client area of exactly `client`, whatever the menu bar takes.
    [[nodiscard]] bool ShowWithClient(QSize client)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->resize(client + (window->size() - window->ClientPanel()->size()));
        return QTest::qWaitFor([&] { return window->ClientPanel()->size() == client; });
    }

    int endStatus = -1;
};

}  // namespace vpe::editor
