// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board_model.h"
#include "hidraw_nodes.h"

namespace vpe::lab {

// Called with each output report the kernel delivers; the reply tells the transport whether
// to refuse the report. The board's answers are sent separately, through Send.
using ReportHandler = std::function<Reply(std::span<const std::uint8_t> report)>;

// How the board reaches the kernel: a HID device through /dev/uhid, or a USB device through
// USB/IP. Created once the device is plugged in; destroying it unplugs the device.
class Transport {
public:
    virtual ~Transport() = default;
    // Descriptors to wait on for what the kernel sends.
    virtual std::vector<int> Fds() const = 0;
    // Handles what is waiting on `fd`. False once the kernel has let go of the device.
    virtual bool Service(int fd, const ReportHandler& board) = 0;
    // Sends an input report now, or as soon as the host polls for one.
    virtual void Send(const InputReport& report) = 0;
    // The hidraw nodes the kernel has made for the board, once it has made all of them.
    virtual std::optional<BoardNodes> Nodes() const = 0;
};

}  // namespace vpe::lab
