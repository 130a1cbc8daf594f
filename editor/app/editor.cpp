// SPDX-License-Identifier: MIT
#include "editor/app/editor.h"

#include <QAction>
#include <QMenu>
#include <QScopedValueRollback>

#include "device/transfer.h"
#include "editor/commands/file_drop.h"
#include "editor/commands/key_choice.h"
#include "editor/commands/wiring_sheet_command.h"
#include "editor/app/window_placement.h"
#include "editor/widgets/readable_style.h"

namespace vpe::editor {

Editor::Editor(Prompts& prompts, HidLibrary& hid, const QString& settingsFile)
    : prompts_(prompts), settings_(settingsFile), window_(document_), session_(hid, prompts, gate_, window_),
      documents_(document_, prompts, gate_, window_, settings_),
      devices_(document_, session_, documents_.AskToSave(), prompts, window_),
      verify_(document_, session_, prompts, window_)
{
    UseReadableStyle();
    new FileDrop(window_, [this](const QString& path) { documents_.OpenDropped(path); });
    QObject::connect(&window_, &MainWindow::keyChoiceRequested, &window_, [this](int entry) {
        if (choosingKey_)
            return;
        const QScopedValueRollback choosing(choosingKey_, true);
        ChooseKey(document_, prompts_, &window_, entry);
    });
    QObject::connect(&gate_, &TransferGate::busyChanged, &window_, &MainWindow::SetReadOnly);
    // After the gate has opened and the menus follow it.
    QObject::connect(&session_, &DeviceSession::finished, &documents_, &DocumentCommands::TransferEnded);
    ConnectMenu();
    new WindowPlacement(window_, settings_);
}

void Editor::ConnectMenu()
{
    const MainMenu& menu = window_.Menu();
    // A shortcut takes no focus from a label being typed: the command sees the label kept.
    for (QMenu* m : {menu.fileMenu, menu.editMenu, menu.toolsMenu, menu.aboutMenu})
        for (QAction* action : m->actions())
            if (action != menu.labelAction)
                QObject::connect(action, &QAction::triggered, &window_, &MainWindow::KeepOpenLabelEdits);
    QObject::connect(menu.newAction, &QAction::triggered, &documents_, &DocumentCommands::New);
    QObject::connect(menu.openAction, &QAction::triggered, &documents_, &DocumentCommands::Open);
    const auto fillRecent = [this, menu] {
        FillRecentMenu(*menu.recentMenu, settings_.Recent().Paths(),
                       [this](const QString& path) { documents_.OpenRecent(path); });
    };
    QObject::connect(&settings_, &EditorSettings::recentChanged, menu.recentMenu, fillRecent);
    fillRecent();
    QObject::connect(menu.saveAction, &QAction::triggered, &documents_, &DocumentCommands::Save);
    QObject::connect(menu.saveAsAction, &QAction::triggered, &documents_, &DocumentCommands::SaveAs);
    QObject::connect(menu.exitAction, &QAction::triggered, &documents_, &DocumentCommands::Exit);
    QObject::connect(menu.wiringSheetAction, &QAction::triggered, &window_,
                     [this] { PrintWiringSheet(document_, prompts_, &window_); });
    QObject::connect(menu.writeAction, &QAction::triggered, &window_, [this] { devices_.Write(kProductId); });
    QObject::connect(menu.readAction, &QAction::triggered, &window_, [this] { devices_.Read(kProductId); });
    QObject::connect(menu.verifyAction, &QAction::triggered, &window_, [this] { verify_.Verify(kProductId); });
    QObject::connect(menu.undoAction, &QAction::triggered, &document_, &Document::Undo);
    QObject::connect(menu.redoAction, &QAction::triggered, &document_, &Document::Redo);

    // While a transfer runs, Undo, Redo and the commands that must wait for it are disabled.
    const auto refresh = [this, menu] {
        const bool idle = !gate_.Busy();
        for (QAction* waiting : {menu.newAction, menu.openAction, menu.saveAction, menu.saveAsAction,
                                 menu.wiringSheetAction, menu.writeAction, menu.readAction, menu.verifyAction})
            waiting->setEnabled(idle);
        menu.recentMenu->setEnabled(idle && !settings_.Recent().Paths().isEmpty());
        menu.undoAction->setEnabled(idle && document_.CanUndo());
        menu.redoAction->setEnabled(idle && document_.CanRedo());
    };
    QObject::connect(&document_, &Document::undoAvailabilityChanged, menu.undoAction, refresh);
    QObject::connect(&gate_, &TransferGate::busyChanged, menu.undoAction, refresh);
    refresh();
}

}  // namespace vpe::editor
