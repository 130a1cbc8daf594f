// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vpe {

// A key as the key dialog picks it: its KeyCode and the modifiers typed with it, as the Ctrl,
// Shift and Alt bits of ModifierFlags; 0 when the key came alone (clicked, or typed bare).
struct KeyChord {
    int code = 0;
    std::uint8_t modifiers = 0;
    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

}  // namespace vpe
