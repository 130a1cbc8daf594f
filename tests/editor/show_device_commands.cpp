// SPDX-License-Identifier: MIT
// Not a test: runs the editor as the program does and starts a device command by itself,
// so that the status and unit windows can be looked at on a real display.
//   VELMORPE_SIMULATOR=DIR show_device_commands write|read [DELAY_MS]
#include <QAction>
#include <QApplication>
#include <QTimer>

#include "device/hid_library.h"
#include "editor/app/editor.h"
#include "editor/app/startup.h"
#include "editor/dialogs/qt_prompts.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool read = args.size() > 1 && args[1] == QLatin1String("read");
    const int delay = args.size() > 2 ? args[2].toInt() : 1000;

    QtPrompts prompts;
    const auto hid = vpe::MakeRuntimeHidLibrary(VELMORPE_LIBRARY_FILE, [](const std::string&) {});
    BindFailures failures(prompts);
    failures.endProgram = [](int) {};
    const std::unique_ptr<Editor> editor = StartEditor(prompts, *hid, failures, SystemEnvironment());
    if (!editor)
        return 1;
    const MainMenu& menu = editor->Window().Menu();
    QTimer::singleShot(delay, &editor->Window(), [&] { (read ? menu.readAction : menu.writeAction)->trigger(); });
    return app.exec();
}
