// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

class QApplication;

namespace vpe::editor {

// The file named on the command line: its bytes as the system passed them where files are named
// by bytes, which need not be valid text (Linux); its name where they are named in UTF-16,
// which a QString always spells (Windows). Empty for none.
using CommandLineFile = std::variant<QByteArray, QString>;

// Wires the real dialogs and the run-time bound board library to the editor, starts it and
// runs its event loop, with the file named on the command line open when one is. `noBoard`
// starts it without asking for a board. Returns the process exit status.
int RunEditor(QApplication& app, const CommandLineFile& commandLineFile, bool noBoard);

}  // namespace vpe::editor
