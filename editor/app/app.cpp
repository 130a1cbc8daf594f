// SPDX-License-Identifier: MIT
#include "editor/app/app.h"

#include <QAction>
#include <QApplication>
#include <variant>

#include "device/hid_library.h"
#include "editor/commands/device_commands.h"
#include "editor/commands/document_commands.h"
#include "editor/views/main_window.h"
#include "editor/views/menus.h"
#include "editor/views/editor_context.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/app/startup.h"
#include "editor/commands/verify_command.h"
#include "editor/commands/wiring_sheet_command.h"

namespace vpe::editor {

int RunEditor(QApplication& app, const CommandLineFile& commandLineFile)
{
    QtPrompts prompts;
    // The binder reports failures through the context, which exists only once the library does.
    EditorContext* context = nullptr;
    const auto hid = MakeRuntimeHidLibrary(kBoardLibraryFile, [&context](const std::string& what) {
        if (context != nullptr)
            ReportBindFailure(*context, what);
    });
    EditorContext shared(prompts, *hid);
    context = &shared;
    // During start-up the failure is reported and start-up says to end; later it ends at once.
    shared.endProgram = [](int) {};

    const std::unique_ptr<MainWindow> window = StartEditor(shared, SystemEnvironment());
    if (!window)
        return 1;
    shared.endProgram = [](int status) { std::exit(status); };

    const MainMenu menu = CreateMainMenu(*window);
    DocumentCommands documents(*window);
    documents.ConnectMenu(menu);
    DeviceCommands devices(*window, documents.SaveCommand());
    ConnectDeviceCommands(menu.writeAction, menu.readAction, devices);
    VerifyCommand verify(*window);
    ConnectVerifyCommand(menu.verifyAction, verify);
    ConnectEditMenu(menu, *window);
    QObject::connect(menu.wiringSheetAction, &QAction::triggered, window.get(), [&window] { PrintWiringSheet(*window); });
    // A close asked for during a transfer takes effect once the transfer has ended.
    QObject::connect(&devices, &DeviceCommands::finished, &documents, &DocumentCommands::TransferEnded);
    QObject::connect(&verify, &VerifyCommand::finished, &documents, &DocumentCommands::TransferEnded);
    std::visit([&documents](const auto& file) { documents.OpenCommandLine(file); }, commandLineFile);
    return app.exec();
}

}  // namespace vpe::editor
