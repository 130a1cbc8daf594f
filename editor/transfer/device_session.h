// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/transfer/transfer_runner.h"

namespace vpe::editor {

class MainWindow;
class TransferStatusWindow;

// What every device command does around its transfer: marks the transfer running (so the
// commands that must wait are disabled), shows the status window, chooses the unit, runs
// the register loop on the transfer thread, and reports a failure over the status window
// before closing it. Callers check MainWindow::TransferRunning() before they start one.
class DeviceSession final : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const TransferOutcome& outcome)>;

    explicit DeviceSession(MainWindow& window);
    // Ends the session if End() has not.
    ~DeviceSession() override;
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // Chooses the unit, then writes `image` to it or reads it, calling `done` once the
    // transfer has ended. False when the user cancelled the choice: no board was opened,
    // the status window is closed, and `done` is never called.
    bool ChooseAndWrite(std::int32_t productId, const ConfigImage& image, Done done);
    bool ChooseAndRead(std::int32_t productId, Done done);

    // "Device Not Found" / "Device I/O Error" over the status window, then closes it.
    void Finish(DeviceResult result);
    // The transfer is over: the waiting commands come back.
    void End();

private:
    // The unit through the unit window; 0 when the user cancelled the choice.
    int ChooseUnit(std::int32_t productId);
    void Await(Done done);

    MainWindow& window_;
    std::unique_ptr<TransferStatusWindow> status_;
    TransferRunner runner_;
    bool ended_ = false;
};

}  // namespace vpe::editor
