// SPDX-License-Identifier: MIT
#include "editor/views/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "about/about_dialog.h"
#include "ui/control_names.h"
#include "editor/document/document.h"
#include "editor/views/input_tester_window.h"
#include "editor/views/main_window.h"

namespace vpe::editor {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

void AddSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

void ShowAboutBox(MainWindow& window)
{
    AboutDialog box(&window);
    box.exec();
}

}  // namespace

MainMenu CreateMainMenu(MainWindow& window)
{
    MainMenu menu;
    QMenuBar* bar = window.menuBar();

    menu.fileMenu = bar->addMenu(QStringLiteral("&File"));
    menu.fileMenu->setObjectName(QString::fromLatin1(names::kFileMenu));
    menu.newAction = AddItem(menu.fileMenu, names::kNew, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    menu.openAction = AddItem(menu.fileMenu, names::kOpen, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    menu.saveAction = AddItem(menu.fileMenu, names::kSave, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.saveAsAction = AddItem(menu.fileMenu, names::kSaveAs, QStringLiteral("Save As..."));
    menu.wiringSheetAction = AddItem(menu.fileMenu, names::kWiringSheet, QStringLiteral("Print Wiring Sheet..."));
    AddSeparator(menu.fileMenu, "fspc1");
    menu.writeAction = AddItem(menu.fileMenu, names::kWrite, QStringLiteral("Write To VELMORPE"));
    AddSeparator(menu.fileMenu, "fspc2");
    menu.readAction = AddItem(menu.fileMenu, names::kRead, QStringLiteral("Read From VELMORPE"));
    menu.verifyAction = AddItem(menu.fileMenu, names::kVerify, QStringLiteral("Verify Against VELMORPE"));
    AddSeparator(menu.fileMenu, "fspc3");
    menu.exitAction = AddItem(menu.fileMenu, names::kExit, QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    menu.editMenu = bar->addMenu(QStringLiteral("&Edit"));
    menu.editMenu->setObjectName(QString::fromLatin1(names::kEditMenu));
    menu.undoAction = AddItem(menu.editMenu, names::kUndo, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu.redoAction = AddItem(menu.editMenu, names::kRedo, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menu.redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu.undoAction->setEnabled(false);
    menu.redoAction->setEnabled(false);

    menu.toolsMenu = bar->addMenu(QStringLiteral("&Tools"));
    menu.toolsMenu->setObjectName(QString::fromLatin1(names::kToolsMenu));
    menu.testInputsAction = AddItem(menu.toolsMenu, names::kTestInputs, QStringLiteral("Test Inputs"), QKeySequence(Qt::CTRL | Qt::Key_T));
    QObject::connect(menu.testInputsAction, &QAction::triggered, &window, [&window] { ShowInputTester(window); });

    menu.aboutMenu = bar->addMenu(QStringLiteral("&About"));
    menu.aboutMenu->setObjectName(QString::fromLatin1(names::kAboutMenu));
    menu.aboutAction = AddItem(menu.aboutMenu, names::kAboutItem, QStringLiteral("About..."));
    QObject::connect(menu.aboutAction, &QAction::triggered, &window, [&window] { ShowAboutBox(window); });
    return menu;
}

void ConnectEditMenu(const MainMenu& menu, MainWindow& window)
{
    Document& document = window.Doc();
    const auto refresh = [menu, &window, &document] {
        const bool idle = !window.TransferRunning();
        for (QAction* waiting : {menu.newAction, menu.openAction, menu.saveAction, menu.saveAsAction, menu.wiringSheetAction, menu.writeAction,
                                 menu.readAction, menu.verifyAction})
            waiting->setEnabled(idle);
        menu.undoAction->setEnabled(idle && document.CanUndo());
        menu.redoAction->setEnabled(idle && document.CanRedo());
    };
    QObject::connect(menu.undoAction, &QAction::triggered, &document, &Document::Undo);
    QObject::connect(menu.redoAction, &QAction::triggered, &document, &Document::Redo);
    QObject::connect(&document, &Document::undoAvailabilityChanged, menu.undoAction, refresh);
    QObject::connect(&window, &MainWindow::transferRunningChanged, menu.undoAction, refresh);
    refresh();
}

}  // namespace vpe::editor
