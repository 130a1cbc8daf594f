// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

class QApplication;

namespace vpe::editor {

// Wires the real dialogs and the run-time bound board library to the editor, starts it and
// runs its event loop, with `commandLineFile` open when it is not empty. `noBoard`
// starts it without asking for a board. Returns the process exit status.
int RunEditor(QApplication& app, const std::filesystem::path& commandLineFile, bool noBoard);

}  // namespace vpe::editor
