// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "device/hid_library.h"
#include "device/transfer.h"

class Form1;
class frmStatus;

// What every device command does around its transfer: holds Module1::deviceCommandRunning,
// shows the status window, chooses the unit, and reports a failure over the status window
// before closing it. Callers check deviceCommandRunning before they start one.
class DeviceSession final {
public:
    explicit DeviceSession(Form1& form);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // SelectUnit through the unit window; 0 when the user cancelled the choice.
    int ChooseUnit(std::int32_t productId);
    // Chooses the unit, then writes or reads it with progress. Nothing when the user cancelled
    // the choice: no board was opened and the session is already finished.
    std::optional<vpe::DeviceResult> ChooseAndWrite(std::int32_t productId, const vpe::ConfigImage& image);
    std::optional<vpe::DeviceResult> ChooseAndRead(std::int32_t productId, vpe::ConfigImage& image);
    // The status window's SetStatus, as a transfer's progress sink.
    vpe::ProgressSink Progress();
    // Lets pending window events run: the transfers' yield.
    static void Yield();
    // "Device Not Found" / "Device I/O Error" over the status window, then closes it.
    void Finish(vpe::DeviceResult result);

private:
    Form1& form_;
    std::unique_ptr<frmStatus> status_;
};
