// SPDX-License-Identifier: MIT
#pragma once

#include "editor/commands/device_commands.h"
#include "editor/commands/document_commands.h"
#include "editor/commands/verify_command.h"
#include "editor/document/document.h"
#include "editor/document/editor_settings.h"
#include "editor/transfer/device_session.h"
#include "editor/transfer/transfer_gate.h"
#include "editor/views/main_window.h"

namespace vpe {
class HidLibrary;
}

namespace vpe::editor {

class Prompts;

// The editor around one main window: the document, the window that shows it, the board
// session and the commands, with the menus wired to the commands and each item enabled
// while its command can run. Nothing is shown.
class Editor final {
public:
    // What it remembers is kept in `settingsFile`; without one, only while it runs.
    Editor(Prompts& prompts, HidLibrary& hid, const QString& settingsFile = {});
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Document& GetDocument() { return document_; }
    EditorSettings& Settings() { return settings_; }
    MainWindow& Window() { return window_; }
    TransferGate& Gate() { return gate_; }
    DeviceSession& Session() { return session_; }
    DocumentCommands& Documents() { return documents_; }
    DeviceCommands& Devices() { return devices_; }
    VerifyCommand& Verify() { return verify_; }

private:
    void ConnectMenu();

    Prompts& prompts_;
    EditorSettings settings_;
    Document document_;
    TransferGate gate_;
    MainWindow window_;
    DeviceSession session_;
    DocumentCommands documents_;
    DeviceCommands devices_;
    VerifyCommand verify_;
    // A key dialog is open: a second request (a button's delayed click, a screen reader's
    // press) is refused, so that no dialog is left behind to take keys unseen.
    bool choosingKey_ = false;
};

}  // namespace vpe::editor
