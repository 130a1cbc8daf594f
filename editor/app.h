// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

namespace vpe::editor {

// Wires the real dialogs and the run-time bound board library to the editor, starts it and
// runs its event loop. Returns the process exit status.
int RunEditor(QApplication& app);

}  // namespace vpe::editor
