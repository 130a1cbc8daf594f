// SPDX-License-Identifier: MIT
#pragma once

class QAction;
class QMenu;

namespace vpe::editor {

class Document;
class MainWindow;

// The main window's menus; the document and device commands connect to these items.
struct MainMenu {
    QMenu* fileMenu = nullptr;
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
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
    QMenu* toolsMenu = nullptr;
    QAction* testInputsAction = nullptr;
    QMenu* aboutMenu = nullptr;
    QAction* aboutAction = nullptr;
};

// Builds "&File", "&Edit", "&Tools" and "&About" in the main window's menu bar; "Test Inputs" and
// "About..." are wired here.
// Undo and Redo start disabled: there is nothing to undo yet.
MainMenu CreateMainMenu(MainWindow& window);

// Undo and Redo step through the document's history and are enabled while there is a step.
// While a transfer runs, they and the commands that must wait for it are disabled.
void ConnectEditMenu(const MainMenu& menu, MainWindow& window);

}  // namespace vpe::editor
