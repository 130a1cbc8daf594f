// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vpe {

// The whole configuration of one board: tag, 46 (flags, key) entries, options.
inline constexpr std::size_t kImageSize = 94;
using ConfigImage = std::array<std::uint8_t, kImageSize>;

inline constexpr std::uint8_t kImageTag = 65;  // 'A'
inline constexpr int kInputCount = 36;
inline constexpr int kAuxCount = 10;
inline constexpr int kEntryCount = kInputCount + kAuxCount;
inline constexpr std::size_t kOptionsOffset = 93;

// Board registers 1..93 mirror image bytes 1..93; 94 is written as 0 and its read is dropped.
inline constexpr int kFirstRegister = 1;
inline constexpr int kLastRegister = 94;

constexpr std::size_t FlagsOffset(int entry) { return 1 + 2 * static_cast<std::size_t>(entry); }
constexpr std::size_t KeyOffset(int entry) { return 2 + 2 * static_cast<std::size_t>(entry); }

// ModifierFlags bits.
inline constexpr std::uint8_t kCtrl = 1;
inline constexpr std::uint8_t kShift = 2;
inline constexpr std::uint8_t kAlt = 4;
inline constexpr std::uint8_t kNoRepeat = 8;

// AuxOptions bits.
inline constexpr std::uint8_t kReverseX = 1;
inline constexpr std::uint8_t kReverseY = 2;
inline constexpr std::uint8_t kActiveHigh = 4;
inline constexpr std::uint8_t kRotary5OnAux = 8;
inline constexpr std::uint8_t kRelay8OnAux = 16;

// Flags 8 and key 0 for every entry, no option: what a reset editor holds.
ConfigImage DefaultImage();

// Value sent for register r (1..94) of a write: image byte r, and 0 for 94.
std::uint8_t RegisterValue(const ConfigImage& image, int reg);

// Row label of an entry: "Input1".."Input36", "Rotary 1A".."Rotary 5B".
const char* EntryName(int entry);

// What a cabinet builder calls each entry ("P1 Up", "Coin 1"), by entry number; empty for
// none. A .VPE file has no room for them: they travel in the readable text form.
using EntryLabels = std::array<std::string, kEntryCount>;
// At most this many characters (not bytes) in a label, and no control characters.
inline constexpr std::size_t kMaxEntryLabelLength = 40;
// At most this many combining marks on one character of a label: enough for any language's
// accents, too few to pile up over the rows above and below.
inline constexpr std::size_t kMaxCombiningMarks = 4;

}  // namespace vpe
