// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>

#include "controls.h"
#include "editor/app/editor.h"
#include "editor/widgets/client_area.h"
#include "fake_hid.h"
#include "fake_prompts.h"
#include "support/sample_image.h"

namespace vpe::editor {

using vpe::test::SampleImage;

// The editor as start-up builds it, with scripted dialogs and a fake board library; not
// shown unless a test shows it.
struct EditorFixture {
    FakePrompts prompts;
    FakeHid hid;
    Editor editor{prompts, hid};
    MainWindow* const window = &editor.Window();
    Document& document = editor.GetDocument();

    // Shows the window at `size`; false when it never came on screen.
    [[nodiscard]] bool Show(QSize size)
    {
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    // Shows the window with a client area of exactly `client`, whatever the menu bar takes.
    [[nodiscard]] bool ShowWithClient(QSize client)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        const QWidget* area = window->centralWidget();
        window->resize(client + (window->size() - area->size()));
        return QTest::qWaitFor([&] { return area->size() == client; });
    }
};

}  // namespace vpe::editor
