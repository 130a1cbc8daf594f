// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace vpe {

// Linux input event codes (evdev) of the keys and mouse buttons the key table has, mapped to
// their KeyCode. The X server reports a key's evdev code plus 8 as its native scan code.
inline constexpr int kXkbKeycodeOffset = 8;

// KeyCode of an evdev key or button code; nothing for keys the key table lacks.
std::optional<int> KeyCodeForEvdev(int evdevCode);

// The evdev code that sends `keyCode`; nothing for codes no key or button carries.
std::optional<int> EvdevForKeyCode(int keyCode);

}  // namespace vpe
