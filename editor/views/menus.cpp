// SPDX-License-Identifier: MIT
#include "editor/views/menus.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "ui/control_names.h"

namespace vpe::editor {

namespace {

// Builds the main window's menu bar and, on request, rebuilds the Open Recent list. CreateMainMenu
// adds the menus from left to right and hands back plain pointers to them. The menu bar owns the
// menus and the menus own their items, so those pointers last no longer than the bar. Only the
// recent files get a handler here; the other items do nothing until a caller connects to them.
// FillRecentMenu can run again whenever the list changes.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// The number keeps the object names apart: 1, 2 and 3 are appended to the same base name.
void AddSeparator(QMenu* menu, int number)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(names::kFileSeparator) + QString::number(number));
}

}  // namespace

// labelAction is left null here, so it must be assigned before anything uses it.
MainMenu CreateMainMenu(QMenuBar& bar)
{
    MainMenu menu;

    menu.fileMenu = bar.addMenu(QStringLiteral("&File"));
    menu.fileMenu->setObjectName(QString::fromLatin1(names::kFileMenu));
    menu.newAction = AddItem(menu.fileMenu, names::kNew, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    menu.openAction =
        AddItem(menu.fileMenu, names::kOpen, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    menu.recentMenu = menu.fileMenu->addMenu(QStringLiteral("Open &Recent"));
    menu.recentMenu->setObjectName(QStringLiteral("FileOpenRecent"));
    // The submenu's entry in the File menu is an action of its own, with a name separate from the
    // menu's.
    menu.recentMenu->menuAction()->setObjectName(QStringLiteral("frecent"));
    // Stays grey until FillRecentMenu gets at least one path.
    menu.recentMenu->setEnabled(false);
    menu.saveAction = AddItem(menu.fileMenu, names::kSave, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.saveAsAction = AddItem(menu.fileMenu, names::kSaveAs, QStringLiteral("Save As..."));
    menu.wiringSheetAction = AddItem(menu.fileMenu, names::kWiringSheet, QStringLiteral("Print Wiring Sheet..."));
    AddSeparator(menu.fileMenu, 1);
    menu.writeAction = AddItem(menu.fileMenu, names::kWrite, QStringLiteral("Write To VELMORPE"));
    AddSeparator(menu.fileMenu, 2);
    menu.readAction = AddItem(menu.fileMenu, names::kRead, QStringLiteral("Read From VELMORPE"));
    menu.verifyAction = AddItem(menu.fileMenu, names::kVerify, QStringLiteral("Verify Against VELMORPE"));
    AddSeparator(menu.fileMenu, 3);
    menu.exitAction = AddItem(menu.fileMenu, names::kExit, QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    menu.editMenu = bar.addMenu(QStringLiteral("&Edit"));
    menu.editMenu->setObjectName(QString::fromLatin1(names::kEditMenu));
    menu.undoAction = AddItem(menu.editMenu, names::kUndo, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu.redoAction =
        AddItem(menu.editMenu, names::kRedo, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // setShortcuts replaces the shortcut AddItem gave, so Ctrl+Shift+Z is listed again; being
    // first, it is the one the menu shows.
    menu.redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu.undoAction->setEnabled(false);
    menu.redoAction->setEnabled(false);

    menu.toolsMenu = bar.addMenu(QStringLiteral("&Tools"));
    menu.toolsMenu->setObjectName(QString::fromLatin1(names::kToolsMenu));
    menu.testInputsAction =
        AddItem(menu.toolsMenu, names::kTestInputs, QStringLiteral("Test Inputs"), QKeySequence(Qt::CTRL | Qt::Key_T));

    menu.aboutMenu = bar.addMenu(QStringLiteral("&About"));
    menu.aboutMenu->setObjectName(QString::fromLatin1(names::kAboutMenu));
    menu.aboutAction = AddItem(menu.aboutMenu, names::kAboutItem, QStringLiteral("About..."));
    return menu;
}

void FillRecentMenu(QMenu& menu, const QStringList& paths, const std::function<void(const QString&)>& open)
{
    // Deletes the items of the last fill along with their connections, so repeated calls do not
    // pile up.
    menu.clear();
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const QString& path = paths.at(index);
        // "&1 cabinet.VPE": a digit picks it; the whole path in the tooltip and the status.
        QString name = QFileInfo(path).fileName();
        // A single "&" would be taken as a mnemonic mark: "R&D.VPE" becomes "R&&D.VPE" and is
        // shown as "R&D.VPE".
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The name goes in last, so a "%1" inside a file name is not mistaken for a place to fill.
        QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(name));
        item->setObjectName(QStringLiteral("FileRecent%1").arg(index + 1));
        const QString shown = QDir::toNativeSeparators(path);
        item->setToolTip(shown);
        item->setStatusTip(shown);
        // Both are captured by value, because the references passed in may be gone by the time the
        // item is picked.
        QObject::connect(item, &QAction::triggered, &menu, [open, path] { open(path); });
    }
    menu.setEnabled(!paths.isEmpty());
}

}  // namespace vpe::editor
