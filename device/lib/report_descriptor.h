// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vpe::lib {

// What an interface's HID report descriptor says of the reports the host sends it.
struct HidReportLayout {
    // Reports carry their id in byte 0: once a descriptor names any report id, every report
    // does, and hidapi hands input reports over with that byte in front.
    bool numbered = false;
    // Output reports: id (0 when not numbered) and size in bytes after the id.
    std::vector<std::pair<std::uint8_t, std::size_t>> outputs;
    // The sizes are the longest output report's, as Windows tells them: shorter reports go
    // padded with zeros to that size.
    bool padded = false;

    // Takes the board's six-byte reports: output report 2 with five bytes after its id,
    // or, without ids, a six-byte output report (or room for them, when padded).
    bool TakesBoardReports() const;
};

// Reads the main and global items of `descriptor`; a truncated descriptor counts as far as it goes.
HidReportLayout ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace vpe::lib
