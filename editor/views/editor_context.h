// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/twips.h"

namespace vpe {
class HidLibrary;
}

namespace vpe::editor {

class Prompts;

// What the editor's windows and commands share besides the document: the dialogs, the board
// library and the screen. One thread uses it at a time.
class EditorContext final {
public:
    EditorContext(Prompts& prompts, HidLibrary& hid);

    Prompts& prompts;
    HidLibrary& hid;

    TwipsPerPixel screenRatio;
    // Width of the row-label column in pixels, as the grid laid out last measured it; both
    // grids size themselves with it.
    float labelColumnWidth = 0.0F;

    // Set while a write to or read from a board runs; the commands that must wait are
    // disabled meanwhile and a close of the main window waits for the end.
    bool transferRunning = false;

    // Set once the board library or one of its functions could not be bound.
    bool bindFailed = false;
    // A bind failure met off the windows' thread, to be reported on it.
    std::optional<std::string> pendingBindFailure;
    // Ends the program with a status; the real editor exits, tests record the call.
    std::function<void(int status)> endProgram;
};

}  // namespace vpe::editor
