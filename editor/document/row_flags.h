// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vpe::editor {

// A row's four boxes as one ModifierFlags byte and back.
struct RowFlags {
    bool repeat = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    friend bool operator==(const RowFlags&, const RowFlags&) = default;
};

// Subtraction chain: equals a bit test for 0..15; anything above 15 gives every modifier, no repeat.
RowFlags DecodeFlags(std::uint8_t flags);

// NoRepeat is set when Repeat is NOT checked.
std::uint8_t EncodeFlags(const RowFlags& row);

}  // namespace vpe::editor
