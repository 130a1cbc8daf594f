// SPDX-License-Identifier: MIT
#include "editor/app/signal_quit.h"

#include <QCoreApplication>
#include <utility>

#include "editor/app/editor.h"

#ifndef Q_OS_WIN
#include <QSocketNotifier>
#include <unistd.h>

#include "device/stoppable_library.h"
#endif

namespace vpe::editor {

SignalQuit::SignalQuit(Editor& editor, EndLoops endLoops) : editor_(editor), endLoops_(std::move(endLoops))
{
    if (!endLoops_)
        endLoops_ = [this](int status) { EndAllLoops(status); };
    endAgain_.setSingleShot(true);
    endAgain_.setInterval(0);
    connect(&endAgain_, &QTimer::timeout, this, [this] { QCoreApplication::exit(endStatus_); });
    connect(&editor_.Session(), &DeviceSession::stopped, this, &SignalQuit::Stop);
#ifndef Q_OS_WIN
    const int wake = WatchStopSignals();
    if (wake < 0)
        return;
    auto* notifier = new QSocketNotifier(wake, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, wake] {
        unsigned char number = 0;
        while (read(wake, &number, 1) == 1)
            Stop(number);
    });
#endif
}

void SignalQuit::Stop(int signal)
{
    if (signal_ == 0)
        signal_ = signal;
    // A running transfer ends itself at the next report; its end comes back as `stopped`.
    if (closing_ || editor_.Session().Transferring())
        return;
    closing_ = true;
    editor_.Documents().CloseUnasked();
    endLoops_(Status(0));
}

void SignalQuit::EndAllLoops(int status)
{
    // Every loop now, a dialog's too: nothing waits for an answer nobody will give. The
    // application's loop forgets that when it starts, so it is told again once it runs.
    QCoreApplication::exit(status);
    endStatus_ = status;
    endAgain_.start();
}

}  // namespace vpe::editor
