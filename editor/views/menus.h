// SPDX-License-Identifier: MIT
#pragma once

class QAction;
class QMenu;

namespace vpe::editor {

class Document;
class MainWindow;

// The main window's menus; the document and device commands connect to these items.
struct MainMenu {
    QMenu* file = nullptr;
    QAction* fnew = nullptr;
    QAction* fopen = nullptr;
    QAction* fsave = nullptr;
    QAction* fsaveas = nullptr;
    QAction* fwiring = nullptr;
    QAction* fsend = nullptr;
    QAction* freceive = nullptr;
    QAction* fverify = nullptr;
    QAction* fexit = nullptr;
    QMenu* edit = nullptr;
    QAction* eundo = nullptr;
    QAction* eredo = nullptr;
    QMenu* tools = nullptr;
    QAction* ttest = nullptr;
    QMenu* about = nullptr;
    QAction* aabout = nullptr;
};

// Builds "&File", "&Edit", "&Tools" and "&About" in the main window's menu bar; "Test Inputs" and
// "About..." are wired here.
// Undo and Redo start disabled: there is nothing to undo yet.
MainMenu CreateMainMenu(MainWindow& form);

// Undo and Redo step through the document's history and are enabled while there is a step.
// While a transfer runs, they and the commands that must wait for it are disabled.
void ConnectEditMenu(const MainMenu& menu, MainWindow& form);

}  // namespace vpe::editor
