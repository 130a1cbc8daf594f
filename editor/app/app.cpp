// SPDX-License-Identifier: MIT
#include "editor/app/app.h"

#include <QApplication>
#include <cstdlib>

#include "device/hid_library.h"
#include "editor/app/editor.h"
#include "editor/app/signal_quit.h"
#include "editor/app/startup.h"
#include "editor/dialogs/qt_prompts.h"

namespace vpe::editor {

int RunEditor(QApplication& app, const std::filesystem::path& commandLineFile, bool noBoard)
{
    QtPrompts prompts;
    BindFailures bindFailures(prompts);
    // During start-up a failure is reported and start-up says to end; later it ends at once.
    bindFailures.endProgram = [](int) {};
    const auto hid = MakeRuntimeHidLibrary(kBoardLibraryFile,
                                           [&bindFailures](const std::string& what) { bindFailures.Report(what); });

    const std::unique_ptr<Editor> editor = StartEditor(prompts, *hid, bindFailures, SystemEnvironment(),
                                                       noBoard ? BoardAtStart::NotNeeded : BoardAtStart::Required);
    if (!editor)
        return 1;
    bindFailures.endProgram = [](int status) { std::exit(status); };
    const SignalQuit signalQuit(*editor);
    editor->Documents().OpenCommandLine(commandLineFile);
    return signalQuit.Status(app.exec());
}

}  // namespace vpe::editor
