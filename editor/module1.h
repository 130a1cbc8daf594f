// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

class Prompts;

namespace vpe {
class HidLibrary;
}

// The editor's shared values, handed to every window that needs them. One thread, no lock.
class Module1 final {
public:
    Module1(Prompts& prompts, vpe::HidLibrary& hid);

    Prompts& prompts;
    vpe::HidLibrary& hid;

    bool modified = false;
    QString fileName;
    // Twips per pixel across the screen (15 at 96 dpi).
    float horizontalScreenRatio = 15.0F;
    // Row-label column width in pixels, whichever grid stored it last.
    float LabelColumnWidth = 0.0F;
    // The key dialog's answer: a KeyCode, 0 for "Not Used", -1 for a cancel.
    float SelectedKeyCode = 0.0F;

    // Set while a write to or read from a board runs; the other device and document
    // commands and the window close refuse to start meanwhile.
    bool deviceCommandRunning = false;

    // Set once the board library or one of its functions could not be bound.
    bool bindFailed = false;
    // Ends the program with a status; the real editor exits, tests record the call.
    std::function<void(int status)> endProgram;
};
