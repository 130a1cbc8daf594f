// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vpe {

// The four boxes of a grid row.
enum class RowBox { Repeat, Control, Alt, Shift };

// "Repeat", "Control", "Alt", "Shift": the box's caption.
std::string_view RowBoxCaption(RowBox box);

// What a screen reader calls each control of a row, so that it says which row it is in:
// "Input7 Repeat", "Input7 key: A", "Input7 label: P1 Up" ("Input7 label: none").
std::string RowBoxName(int entry, RowBox box);
std::string RowKeyName(int entry, int keyCode);
std::string RowLabelName(std::string_view entryName, std::string_view label);

// Tooltips that say the rules where the user meets them: that Repeat and the modifiers
// exclude each other on an input, and why an option or a rotary entry's Repeat is greyed out.
std::string RowBoxHelp(int entry, RowBox box);
// By option number (its row in kBoardOptions); empty for a number that is no option.
std::string OptionHelp(int option);

}  // namespace vpe
