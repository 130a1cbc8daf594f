// SPDX-License-Identifier: MIT
// Not a test: shows the main window on the current display as start-up leaves it, against a
// fake board, so it can be looked at. Options: --rotary (Rotary-5 on AUX), --relay,
// --keys (a few keys and modifiers set), --size WxH (restored size instead of maximized),
// --tester (the input tester open beside it).
#include <QApplication>
#include <QCheckBox>

#include "core/config_image.h"
#include "controls.h"
#include "editor/app/editor.h"
#include "editor/app/startup.h"
#include "editor/views/input_tester_window.h"
#include "fake_hid.h"
#include "fake_prompts.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakePrompts prompts;
    FakeHid hid;
    BindFailures failures(prompts);
    const std::unique_ptr<Editor> editor = StartEditor(prompts, hid, failures, {});
    if (!editor)
        return 1;
    MainWindow* const window = &editor->Window();
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--keys"))) {
        vpe::ConfigImage image = vpe::DefaultImage();
        const int codes[] = {41, 82, 81, 80, 79, 224, 226, 44, 36, 232, 228, 230};
        for (int e = 0; e < 12; ++e) {
            image[vpe::KeyOffset(e)] = static_cast<std::uint8_t>(codes[e]);
            image[vpe::FlagsOffset(e)] = static_cast<std::uint8_t>(e % 3 == 0 ? 0 : 8 + e % 8);
        }
        for (int e = 36; e < 46; ++e) {
            image[vpe::KeyOffset(e)] = static_cast<std::uint8_t>(e - 32);
            image[vpe::FlagsOffset(e)] = static_cast<std::uint8_t>(e % 16);
        }
        window->Doc().Replace(image);
    }
    if (args.contains(QStringLiteral("--rotary")))
        Control<QCheckBox>(*window, vpe::names::kRotary5OnAux)->setChecked(true);
    if (args.contains(QStringLiteral("--relay")))
        Control<QCheckBox>(*window, vpe::names::kRelay8OnAux)->setChecked(true);
    if (const auto at = args.indexOf(QStringLiteral("--size")); at > 0 && at + 1 < args.size()) {
        const QStringList wh = args[at + 1].split('x');
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, wh.value(0).toInt(), wh.value(1).toInt());
    }
    if (args.contains(QStringLiteral("--tester")))
        ShowInputTester(*window);
    return QApplication::exec();
}
