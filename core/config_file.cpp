// SPDX-License-Identifier: MIT
#include "core/config_file.h"

namespace vpe {

FileBytes EncodeConfigFile(const ConfigImage& image)
{
    FileBytes out{};
    for (std::size_t n = 0; n < kImageSize; ++n)
        out[n] = static_cast<std::uint8_t>(image[n] ^ kFileScramble);
    return out;
}

DecodedFile DecodeConfigFile(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return RefusedFile{};
    const auto tag = static_cast<std::uint8_t>(bytes[0] ^ kFileScramble);
    if (tag == kImageTag && bytes.size() >= kFormatASize) {
        ConfigImage image{};
        image[0] = kImageTag;
        for (std::size_t n = 1; n < kImageSize; ++n)
            image[n] = static_cast<std::uint8_t>(bytes[n] ^ kFileScramble);
        return image;
    }
    if (tag == kEarlierTag && bytes.size() >= kFormatOSize) {
        EarlierFormat earlier;
        for (int e = 0; e < kInputCount; ++e) {
            earlier.flags[e] = static_cast<std::uint8_t>(bytes[FlagsOffset(e)] ^ kEarlierScramble);
            earlier.keys[e] = static_cast<std::uint8_t>(bytes[KeyOffset(e)] ^ kEarlierScramble);
        }
        earlier.reverse = static_cast<std::uint8_t>(bytes[kFormatOSize - 1] ^ kEarlierScramble);
        return earlier;
    }
    return RefusedFile{};
}

ConfigImage ImageFromEarlierFormat(const EarlierFormat& earlier)
{
    ConfigImage image = DefaultImage();
    for (int e = 0; e < kInputCount; ++e) {
        image[FlagsOffset(e)] = earlier.flags[static_cast<std::size_t>(e)];
        image[KeyOffset(e)] = earlier.keys[static_cast<std::size_t>(e)];
    }
    if (EarlierReverseKnown(earlier.reverse))
        image[kOptionsOffset] = earlier.reverse;  // bit 0 reverses X, bit 1 Y, as the options do
    return image;
}

std::optional<ConfigImage> CheckLoaderFile(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kFormatASize)
        return std::nullopt;
    ConfigImage image{};
    for (std::size_t n = 0; n < kImageSize; ++n)
        image[n] = static_cast<std::uint8_t>(bytes[n] ^ kFileScramble);
    if (image[0] != kImageTag)
        return std::nullopt;
    for (int e = 0; e < kInputCount; ++e)
        if (image[FlagsOffset(e)] > 15)
            return std::nullopt;
    return image;
}

}  // namespace vpe
