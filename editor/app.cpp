// SPDX-License-Identifier: MIT
#include "editor/app.h"

#include <QApplication>

#include "device/hid_library.h"
#include "editor/device_commands.h"
#include "editor/document_commands.h"
#include "editor/form1.h"
#include "editor/menus.h"
#include "editor/module1.h"
#include "editor/qt_prompts.h"
#include "editor/startup.h"
#include "editor/undo_history.h"
#include "editor/verify_command.h"

int RunEditor(QApplication& app)
{
    QtPrompts prompts;
    // The binder reports failures through the module, which exists only once the library does.
    Module1* module = nullptr;
    const auto hid = vpe::MakeRuntimeHidLibrary("libvelmorpe.so.1", [&module](const std::string& what) {
        if (module != nullptr)
            ReportBindFailure(*module, what);
    });
    Module1 shared(prompts, *hid);
    module = &shared;
    // During start-up the failure is reported and Main says to end; later it ends at once.
    shared.endProgram = [](int) {};

    const std::unique_ptr<Form1> form = Main(shared, SystemEnvironment());
    if (!form)
        return 1;
    shared.endProgram = [](int status) { std::exit(status); };

    const MainMenu menu = CreateMainMenu(*form);
    DocumentCommands documents(*form);
    documents.ConnectMenu(menu);
    DeviceCommands devices(*form, documents.SaveCommand());
    ConnectDeviceCommands(menu.fsend, menu.freceive, devices);
    VerifyCommand verify(*form);
    ConnectVerifyCommand(menu.fverify, verify);
    // Last, so that it settles after each command has finished.
    UndoHistory history(*form);
    history.ConnectMenu(menu);
    documents.OpenCommandLine(QApplication::arguments());
    history.Settle();
    return app.exec();
}
