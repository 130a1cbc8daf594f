// SPDX-License-Identifier: MIT
// The editor's reader on arbitrary bytes: only the first byte and the length decide the
// format, every other byte comes out unscrambled, and a 94-byte A file re-encodes exactly.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "core/config_file.h"
#include "fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vpe;
    const std::span<const std::uint8_t> bytes(data, size);
    const DecodedFile decoded = DecodeConfigFile(bytes);
    const int tag = size > 0 ? data[0] ^ kFileScramble : -1;

    if (const auto* image = std::get_if<ConfigImage>(&decoded)) {
        FUZZ_REQUIRE(tag == kImageTag && size >= kFormatASize);
        FUZZ_REQUIRE((*image)[0] == kImageTag);
        for (std::size_t n = 1; n < kImageSize; ++n)
            FUZZ_REQUIRE((*image)[n] == (data[n] ^ kFileScramble));

        const FileBytes encoded = EncodeConfigFile(*image);
        for (std::size_t n = 0; n < kFormatASize; ++n)
            FUZZ_REQUIRE(encoded[n] == data[n]);
        FUZZ_REQUIRE(DecodeConfigFile(encoded) == decoded);
        if (size == kFormatASize) {
            const bool inputsInRange = [&] {
                for (int e = 0; e < kInputCount; ++e)
                    if ((*image)[FlagsOffset(e)] > 15)
                        return false;
                return true;
            }();
            FUZZ_REQUIRE(CheckLoaderFile(bytes).has_value() == inputsInRange);
        }
    } else if (const auto* earlier = std::get_if<EarlierFormat>(&decoded)) {
        FUZZ_REQUIRE(tag == kEarlierTag && size >= kFormatOSize);
        for (int e = 0; e < kInputCount; ++e) {
            FUZZ_REQUIRE(earlier->flags[e] == (data[FlagsOffset(e)] ^ kEarlierScramble));
            FUZZ_REQUIRE(earlier->keys[e] == (data[KeyOffset(e)] ^ kEarlierScramble));
        }
        FUZZ_REQUIRE(earlier->reverse == (data[kFormatOSize - 1] ^ kEarlierScramble));
        FUZZ_REQUIRE(!CheckLoaderFile(bytes).has_value());
    } else {
        FUZZ_REQUIRE(!(tag == kImageTag && size >= kFormatASize));
        FUZZ_REQUIRE(!(tag == kEarlierTag && size >= kFormatOSize));
        FUZZ_REQUIRE(!CheckLoaderFile(bytes).has_value());
    }
    return 0;
}
