// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vpe::editor {

class MainWindow;
class EditorContext;

// The application title: caption of the start-up message boxes.
inline constexpr char kAppTitle[] = "VELMORPE";

// Four lines joined by CR LF, the first indented by eight spaces, the second empty.
QString NoBoardMessage();
// Three lines joined by CR LF.
QString CdWarningMessage();
// A board is plugged in at `node` but this user may not open it: how to install the udev rule.
QString NoPermissionMessage(const QString& node);

// Label of the volume whose root directory is `directory`; empty when `directory` is not
// the root of a volume or the volume has no label.
using VolumeLabelSource = std::function<QString(const QString& directory)>;
QString RootVolumeLabel(const QString& directory);

// The distribution CD is recognised by the product word anywhere in its label, in capitals.
bool IsDistributionCdLabel(const QString& label);

// The device node of a board that is plugged in but cannot be opened for lack of access.
using PermissionProbe = std::function<std::optional<QString>()>;

// What the CD check and the missing-board message ask of the system, replaceable in tests.
struct StartupEnvironment {
    QString currentDirectory;
    VolumeLabelSource volumeLabel;
    // Empty when boards are simulated: they never touch USB.
    PermissionProbe boardWithoutPermission = {};
};
StartupEnvironment SystemEnvironment();

// The editor's start-up: loads MainWindow hidden, resets it, builds the grid, proves that unit 1
// opens, shows the window maximized and gives the CD warning. Returns the shown window, or
// nothing when the editor must end (no board, or the board library could not be bound).
std::unique_ptr<MainWindow> StartEditor(EditorContext& context, const StartupEnvironment& environment);

// Tells the user once which part of the board library is missing, then ends the program.
void ReportBindFailure(EditorContext& context, const std::string& what);

}  // namespace vpe::editor
