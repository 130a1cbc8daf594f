// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "core/config_image.h"

namespace vpe {

// Every stored byte is XOR-ed with one of these; format O uses the second after its tag.
inline constexpr std::uint8_t kFileScramble = 0xA7;
inline constexpr std::uint8_t kEarlierScramble = 0x3C;

inline constexpr std::size_t kFormatASize = 94;
inline constexpr std::size_t kFormatOSize = 74;
inline constexpr std::uint8_t kEarlierTag = 79;  // 'O'

using FileBytes = std::array<std::uint8_t, kFormatASize>;

// Contents of an earlier-format (O) file: the 36 inputs and a reverse-options value.
struct EarlierFormat {
    std::array<std::uint8_t, kInputCount> flags{};
    std::array<std::uint8_t, kInputCount> keys{};
    std::uint8_t reverse = 0;  // 0 none, 1 X, 2 Y, 3 both; other values are passed on as read
    friend bool operator==(const EarlierFormat&, const EarlierFormat&) = default;
};

// The options an earlier-format file holds, at their bits in `reverse`.
inline constexpr std::uint8_t kEarlierOptionBits = kReverseX | kReverseY;

// Whether `reverse` holds those options alone; the editor leaves its options be for any other value.
constexpr bool EarlierReverseKnown(std::uint8_t reverse) { return (reverse & ~kEarlierOptionBits) == 0; }

struct RefusedFile {
    friend bool operator==(const RefusedFile&, const RefusedFile&) = default;
};

// What the editor's reader makes of a file: refused, a format-A image or format-O contents.
using DecodedFile = std::variant<RefusedFile, ConfigImage, EarlierFormat>;

// The 94 bytes of a format-A file holding `image`.
FileBytes EncodeConfigFile(const ConfigImage& image);

// The editor's reader. Only the tag decides the format; a file shorter than its
// format is refused rather than padded with invented bytes.
DecodedFile DecodeConfigFile(std::span<const std::uint8_t> bytes);

// An earlier-format file as a whole configuration: its inputs and reverse options on the
// default configuration, so the same file always opens to the same document. Reverse values
// above 3 name no option and leave both off.
ConfigImage ImageFromEarlierFormat(const EarlierFormat& earlier);

// The loader's check: exactly 94 bytes, tag 'A', input flags at most 15.
// Returns the unscrambled image, or nothing on a format failure.
std::optional<ConfigImage> CheckLoaderFile(std::span<const std::uint8_t> bytes);

}  // namespace vpe
