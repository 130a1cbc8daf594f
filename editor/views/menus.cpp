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

void ShowAboutBox(MainWindow& form)
{
    AboutDialog box(&form);
    box.exec();
}

}  // namespace

MainMenu CreateMainMenu(MainWindow& form)
{
    MainMenu menu;
    QMenuBar* bar = form.menuBar();

    menu.file = bar->addMenu(QStringLiteral("&File"));
    menu.file->setObjectName(QString::fromLatin1(names::kFileMenu));
    menu.fnew = AddItem(menu.file, names::kNew, QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    menu.fopen = AddItem(menu.file, names::kOpen, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    menu.fsave = AddItem(menu.file, names::kSave, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.fsaveas = AddItem(menu.file, names::kSaveAs, QStringLiteral("Save As..."));
    menu.fwiring = AddItem(menu.file, names::kWiringSheet, QStringLiteral("Print Wiring Sheet..."));
    AddSeparator(menu.file, "fspc1");
    menu.fsend = AddItem(menu.file, names::kWrite, QStringLiteral("Write To VELMORPE"));
    AddSeparator(menu.file, "fspc2");
    menu.freceive = AddItem(menu.file, names::kRead, QStringLiteral("Read From VELMORPE"));
    menu.fverify = AddItem(menu.file, names::kVerify, QStringLiteral("Verify Against VELMORPE"));
    AddSeparator(menu.file, "fspc3");
    menu.fexit = AddItem(menu.file, names::kExit, QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    menu.edit = bar->addMenu(QStringLiteral("&Edit"));
    menu.edit->setObjectName(QString::fromLatin1(names::kEditMenu));
    menu.eundo = AddItem(menu.edit, names::kUndo, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu.eredo = AddItem(menu.edit, names::kRedo, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menu.eredo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu.eundo->setEnabled(false);
    menu.eredo->setEnabled(false);

    menu.tools = bar->addMenu(QStringLiteral("&Tools"));
    menu.tools->setObjectName(QString::fromLatin1(names::kToolsMenu));
    menu.ttest = AddItem(menu.tools, names::kTestInputs, QStringLiteral("Test Inputs"), QKeySequence(Qt::CTRL | Qt::Key_T));
    QObject::connect(menu.ttest, &QAction::triggered, &form, [&form] { ShowInputTester(form); });

    menu.about = bar->addMenu(QStringLiteral("&About"));
    menu.about->setObjectName(QString::fromLatin1(names::kAboutMenu));
    menu.aabout = AddItem(menu.about, names::kAboutItem, QStringLiteral("About..."));
    QObject::connect(menu.aabout, &QAction::triggered, &form, [&form] { ShowAboutBox(form); });
    return menu;
}

void ConnectEditMenu(const MainMenu& menu, MainWindow& form)
{
    Document& document = form.Doc();
    const auto refresh = [menu, &form, &document] {
        const bool idle = !form.TransferRunning();
        for (QAction* waiting : {menu.fnew, menu.fopen, menu.fsave, menu.fsaveas, menu.fwiring, menu.fsend,
                                 menu.freceive, menu.fverify})
            waiting->setEnabled(idle);
        menu.eundo->setEnabled(idle && document.CanUndo());
        menu.eredo->setEnabled(idle && document.CanRedo());
    };
    QObject::connect(menu.eundo, &QAction::triggered, &document, &Document::Undo);
    QObject::connect(menu.eredo, &QAction::triggered, &document, &Document::Redo);
    QObject::connect(&document, &Document::undoAvailabilityChanged, menu.eundo, refresh);
    QObject::connect(&form, &MainWindow::transferRunningChanged, menu.eundo, refresh);
    refresh();
}

}  // namespace vpe::editor
