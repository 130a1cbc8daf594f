// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/hid_library.h"

namespace vpe {

using SerialBytes = std::array<std::uint8_t, 4>;

// Sends the serial-number query on an open unit; nothing when the query fails.
std::optional<SerialBytes> QuerySerialNumber(HidLibrary& lib, DeviceHandle& handle);
// The same with zeros for a failed query, as the unit choice shows it.
SerialBytes ReadSerialNumber(HidLibrary& lib, DeviceHandle& handle);

// "Unit " + this text labels a board: the bytes up to the first zero, leading zeros
// stripped (one character kept), then the last digit of the sum of its digits.
std::string SerialNumberText(const SerialBytes& serial);

// What a unit is chosen for: the choice's label says it.
enum class UnitUse { Write, Read, Verify };

// The window side of the unit choice, so that the probing order lives here and runs in
// plain tests. The editor's unit choice window implements it.
class UnitChooser {
public:
    virtual ~UnitChooser() = default;
    virtual void ProcessEvents() = 0;
    // Step 3: label " ", caption "Detecting Multiple Units ...", shown modeless.
    virtual void ShowDetecting() = 0;
    // Steps 9-11: button captions "Unit " + texts[0..3], label "Select Unit to Write" (Read,
    // Verify: as `use` says), then SelectMultiples(found). Returns the picked unit 1..4, or 0
    // when cancelled.
    virtual int Choose(const std::array<std::string, kMaxUnits>& texts, int found, UnitUse use) = 0;
};

// Which unit a command should use: 1 when unit 2 does not open, else the user's choice.
// 0 when the user cancelled the choice.
int SelectUnit(HidLibrary& lib, std::int32_t productId, UnitChooser& chooser, UnitUse use);

// Unit (1..4) whose serial-number text equals `text`; every open is paired with a close.
// `unopened(unit)` runs right after an open of `unit` failed, while lib.LastError() tells why.
std::optional<int> FindUnitBySerial(HidLibrary& lib, std::int32_t productId, const std::string& text,
                                    const std::function<void(int unit)>& unopened = {});

}  // namespace vpe
