// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace vpe {

// Windows scan codes (set 1) of the keys the key table has, as a key message carries them:
// the make code, plus 0x100 when the key is an extended (0xE0-prefixed) one. Mouse buttons have
// none; they arrive as button events.
inline constexpr int kWindowsExtendedKey = 0x100;

// KeyCode of a Windows scan code; nothing for keys the key table lacks.
std::optional<int> KeyCodeForWindowsScanCode(int scanCode);

// The scan code Windows reports for the key that sends `keyCode`; nothing for codes no key carries.
std::optional<int> WindowsScanCodeForKeyCode(int keyCode);

}  // namespace vpe
