// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "device/lib/hid_api.h"
#include "device/lib/open_unit.h"

namespace vpe::lib {

// Boards over USB. Units 1..4 are the boards' configuration interfaces sorted by path,
// so the numbering stays put while the same boards stay plugged in.
class HidBackend final : public Backend {
public:
    // `vendorId` 0 accepts any vendor; `timeout` bounds the wait for each answer.
    HidBackend(std::unique_ptr<HidApi> api, std::uint16_t vendorId, std::chrono::milliseconds timeout);
    Opened<OpenUnit> Open(std::int32_t productId, int unit) override;

    // One interface per board, in unit order. A board shows its keyboard and mouse as HID
    // interfaces of the same USB device; of these the one taking the board's reports counts,
    // else one on a vendor-defined usage page, else the lowest interface number. An interface
    // whose descriptor shows it cannot take the reports never counts, and when any board is
    // known by its descriptor or a vendor-defined page, boards known by neither do not count.
    static std::vector<HidDeviceInfo> Boards(const std::vector<HidDeviceInfo>& devices,
                                             std::uint16_t productId, std::uint16_t vendorId);
    static std::vector<std::string> BoardPaths(const std::vector<HidDeviceInfo>& devices,
                                               std::uint16_t productId, std::uint16_t vendorId);

    // Paths currently open, shared with the units so that a close can release its path.
    struct Held {
        std::mutex mutex;
        std::set<std::string> paths;
    };

private:
    std::mutex mutex_;  // hidapi's enumerate and open are not safe to run concurrently
    std::unique_ptr<HidApi> api_;
    bool initialized_ = false;
    std::uint16_t vendorId_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
};

}  // namespace vpe::lib
