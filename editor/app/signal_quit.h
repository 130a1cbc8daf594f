// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vpe::editor {

class Editor;

// Ends the editor on SIGINT, SIGTERM or SIGHUP. A transfer under way stops between two reports
// and reports its failure as a failed transfer does, then the editor closes; with none, it
// closes at once. Either way unsaved changes stay unsaved (there is nobody to ask; a save is
// never cut short, as it runs within one event) and a dialog still open ends as if cancelled.
// A second signal ends the program at once. The signal reaches the event loop through a pipe:
// nothing of Qt's runs in a signal handler. Windows has no such signals; there it only closes
// the editor after a transfer that a console's Ctrl+C stopped.
class SignalQuit final : public QObject {
    Q_OBJECT
public:
    // Ends the event loops with a status; when none is given, every loop of the application, a
    // dialog's too, and the application's own once it runs again.
    using EndLoops = std::function<void(int status)>;

    explicit SignalQuit(Editor& editor, EndLoops endLoops = {});

    // The signal that ends the editor, or 0.
    int Signal() const { return signal_; }
    // The exit status for a run that ended with `status`: 128 + the signal after one, as a shell
    // reports a program a signal stopped.
    int Status(int status) const { return signal_ != 0 ? 128 + signal_ : status; }

private:
    void Stop(int signal);
    void EndAllLoops(int status);

    Editor& editor_;
    EndLoops endLoops_;
    int signal_ = 0;
    bool closing_ = false;
    QTimer endAgain_;  // tells the application's loop again once it runs
    int endStatus_ = 0;
};

}  // namespace vpe::editor
