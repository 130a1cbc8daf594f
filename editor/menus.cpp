// SPDX-License-Identifier: MIT
#include "editor/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "about/form3.h"
#include "editor/form1.h"

namespace {

// Fills the window's menu bar and returns the menus and actions in a MainMenu, so that callers can
// connect and enable them. AddItem and AddSeparator give each entry an object name by which it can
// be found. Only the About item is connected here; the other actions do nothing until a caller
// connects them.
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

// The box lives on the stack, so exec() must block until it closes; with show() it would vanish at
// once.
void aabout_Click(Form1& form)
{
    Form3 box(&form);
    box.exec();
}

}  // namespace

MainMenu CreateMainMenu(Form1& form)
{
    MainMenu menu;
    QMenuBar* bar = form.menuBar();

    menu.file = bar->addMenu(QStringLiteral("&File"));
    menu.file->setObjectName(QStringLiteral("file"));
    menu.fnew = AddItem(menu.file, "fnew", QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    menu.fopen = AddItem(menu.file, "fopen", QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    menu.fsave = AddItem(menu.file, "fsave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.fsaveas = AddItem(menu.file, "fsaveas", QStringLiteral("Save As..."));
    AddSeparator(menu.file, "fspc1");
    menu.fsend = AddItem(menu.file, "fsend", QStringLiteral("Write To VELMORPE"));
    AddSeparator(menu.file, "fspc2");
    menu.freceive = AddItem(menu.file, "freceive", QStringLiteral("Read From VELMORPE"));
    menu.fverify = AddItem(menu.file, "fverify", QStringLiteral("Verify Against VELMORPE"));
    AddSeparator(menu.file, "fspc3");
    menu.fexit = AddItem(menu.file, "fexit", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    menu.edit = bar->addMenu(QStringLiteral("&Edit"));
    menu.edit->setObjectName(QStringLiteral("edit"));
    menu.eundo = AddItem(menu.edit, "eundo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu.eredo = AddItem(menu.edit, "eredo", QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // setShortcuts replaces the whole list, so the sequence given to AddItem is repeated here
    // beside Ctrl+Y.
    menu.eredo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // A new document has no steps to undo or redo, so both start disabled.
    menu.eundo->setEnabled(false);
    menu.eredo->setEnabled(false);

    menu.about = bar->addMenu(QStringLiteral("&About"));
    menu.about->setObjectName(QStringLiteral("about"));
    menu.aabout = AddItem(menu.about, "aabout", QStringLiteral("About..."));
    // With form as the context object, Qt drops the connection when the form is destroyed, so the
    // captured reference is not used afterwards.
    QObject::connect(menu.aabout, &QAction::triggered, &form, [&form] { aabout_Click(form); });
    return menu;
}
