// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace vpe::editor {

// The main window's menus; the commands connect to these items.
struct MainMenu {
    QMenu* fileMenu = nullptr;
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QMenu* recentMenu = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* wiringSheetAction = nullptr;
    QAction* writeAction = nullptr;
    QAction* readAction = nullptr;
    QAction* verifyAction = nullptr;
    QAction* exitAction = nullptr;
    QMenu* editMenu = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // Names the input of the focused row (F2).
    QAction* labelAction = nullptr;
    QMenu* toolsMenu = nullptr;
    QAction* testInputsAction = nullptr;
    QMenu* aboutMenu = nullptr;
    QAction* aboutAction = nullptr;
};

// Builds "&File", "&Edit", "&Tools" and "&About" in `bar`, each item named and with its
// shortcut. Undo and Redo start disabled: there is nothing to undo yet.
MainMenu CreateMainMenu(QMenuBar& bar);

// Fills Open Recent with `paths`, numbered in order, each opened by `open`; greyed when empty.
void FillRecentMenu(QMenu& menu, const QStringList& paths, const std::function<void(const QString&)>& open);

}  // namespace vpe::editor
