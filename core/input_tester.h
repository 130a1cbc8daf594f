// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/config_image.h"

namespace vpe {

// One key or mouse button press as the computer received it.
struct PressedKey {
    int keyCode = 0;  // KeyCode of the key or button
    std::uint8_t modifiers = 0;  // kCtrl | kShift | kAlt held with it
};

// Which entries in use send a press. Rotary entries count only while "Rotary-5 on AUX" is on.
struct PressMatch {
    struct Near {
        int entry;
        std::uint8_t modifiers;  // what the entry sends with the key
    };
    std::vector<int> entries;  // same key, same modifiers
    std::vector<Near> near;  // same key, other modifiers
};

PressMatch MatchPress(const ConfigImage& image, const PressedKey& press);

// "Control+Shift+A"; the modifier keys themselves are named alone.
std::string PressText(const PressedKey& press);

// The line a tester shows for a press: "Input7 — P1 Up — A", "Q — no input sends this key".
std::string PressReport(const PressedKey& press, const PressMatch& match, const EntryLabels& labels);

}  // namespace vpe
