// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "device/lib/hid_api.h"
#include "device/lib/open_unit.h"

namespace vpe::lib {

// Boards over USB. Units 1..4 are the boards by ascending serial number (the answer to the
// serial-number query; a board that gives none counts as all zeros), ties broken by USB port
// path, so the numbering depends neither on plug order nor on the system's device numbers.
class HidBackend final : public Backend {
public:
    // `vendorId` 0 accepts any vendor; `timeout` bounds the wait for each answer.
    HidBackend(std::unique_ptr<HidApi> api, std::uint16_t vendorId, std::chrono::milliseconds timeout);
    Opened<OpenUnit> Open(std::int32_t productId, int unit) override;

    // One interface per board, in path order. A board shows its keyboard and mouse as HID
    // interfaces of the same USB device; of these the one taking the board's reports counts,
    // else one on a vendor-defined usage page, else the lowest interface number. An interface
    // whose descriptor shows it cannot take the reports never counts, and when any board is
    // known by its descriptor or a vendor-defined page, boards known by neither do not count.
    static std::vector<HidDeviceInfo> Boards(const std::vector<HidDeviceInfo>& devices, std::uint16_t productId,
                                             std::uint16_t vendorId);
    static std::vector<std::string> BoardPaths(const std::vector<HidDeviceInfo>& devices, std::uint16_t productId,
                                               std::uint16_t vendorId);

    // The order of units among `boards` (each with its serial number), as indexes into it.
    using SerialBytes = std::array<std::uint8_t, 4>;
    static std::vector<std::size_t> UnitOrder(const std::vector<HidDeviceInfo>& boards,
                                              const std::vector<SerialBytes>& serials);

    // Paths currently open, shared with the units so that a close can release its path.
    struct Held {
        std::mutex mutex;
        std::set<std::string> paths;
    };

private:
    SerialBytes SerialOf(const HidDeviceInfo& board);

    std::mutex mutex_;  // hidapi's enumerate and open are not safe to run concurrently
    std::unique_ptr<HidApi> api_;
    bool initialized_ = false;
    std::uint16_t vendorId_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
    // Serial numbers by HID device: each board is asked once while this process runs.
    std::map<std::string, SerialBytes> serials_;
};

}  // namespace vpe::lib
