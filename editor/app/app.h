// SPDX-License-Identifier: MIT
#pragma once

class QApplication;
class QByteArray;

namespace vpe::editor {

// Wires the real dialogs and the run-time bound board library to the editor, starts it and
// runs its event loop, with the file named on the command line open when one is (the name's
// bytes as the system passed them; empty for none). `noBoard` starts it without asking for a
// board. Returns the process exit status.
int RunEditor(QApplication& app, const QByteArray& commandLineFile, bool noBoard);

}  // namespace vpe::editor
