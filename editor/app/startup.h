// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vpe {
class HidLibrary;
}

namespace vpe::editor {

class Editor;
class Prompts;

// The application title: caption of the start-up message boxes.
inline constexpr char kAppTitle[] = "VELMORPE";

// Four lines joined by CR LF, the first indented by eight spaces, the second empty.
QString NoBoardMessage();
// Three lines joined by CR LF.
QString CdWarningMessage();
// A board is plugged in but this user may not open it: how to install the udev rule.
QString NoPermissionMessage();

// Label of the volume whose root directory is `directory`; empty when `directory` is not
// the root of a volume or the volume has no label.
using VolumeLabelSource = std::function<QString(const QString& directory)>;
QString RootVolumeLabel(const QString& directory);

// The distribution CD is recognised by the product word anywhere in its label, in capitals.
bool IsDistributionCdLabel(const QString& label);

// What the CD check asks of the system, replaceable in tests.
struct StartupEnvironment {
    QString currentDirectory;
    VolumeLabelSource volumeLabel;
    // Where the editor keeps what it remembers; empty: nothing is kept past the run.
    QString settingsFile;
};
StartupEnvironment SystemEnvironment();

// Tells the user once that the board library, or one of its functions, could not be bound,
// then ends the program. The binder may find out on any thread; the message waits for the
// windows' thread.
class BindFailures final {
public:
    explicit BindFailures(Prompts& prompts);

    void Report(const std::string& what);
    // A failure met off the windows' thread is reported now.
    void ReportPending();
    bool Failed() const { return failed_; }

    // Ends the program with a status; the real editor exits, tests record the call.
    std::function<void(int status)> endProgram;

private:
    Prompts& prompts_;
    bool failed_ = false;
    std::optional<std::string> pending_;
};

// How the editor was asked to start.
enum class BoardAtStart {
    Required,  // without a board the user is told so, and may still choose to edit
    NotNeeded,  // `--no-board`: straight to the editor, whether a board is there or not
};

// The editor's start-up: builds the editor hidden while it proves that unit 1 opens, shows the
// window maximized and gives the CD warning. Without a board the message's OK ends the editor
// and "Edit Without Board" goes on to a blank document, whose device commands then say that no
// board is found. Returns the editor with its window shown, or nothing when the editor must
// end (OK to the no-board message, or the board library could not be bound).
std::unique_ptr<Editor> StartEditor(Prompts& prompts, HidLibrary& hid, BindFailures& bindFailures,
                                    const StartupEnvironment& environment, BoardAtStart board = BoardAtStart::Required);

}  // namespace vpe::editor
