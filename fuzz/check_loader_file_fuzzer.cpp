// SPDX-License-Identifier: MIT
// The loader's check on arbitrary bytes: it passes exactly the 94-byte A files whose input
// flags are at most 15, and what it passes is what the editor's reader makes of the file.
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
    const auto checked = CheckLoaderFile(bytes);

    bool acceptable = size == kFormatASize && (data[0] ^ kFileScramble) == kImageTag;
    for (int e = 0; acceptable && e < kInputCount; ++e)
        acceptable = (data[FlagsOffset(e)] ^ kFileScramble) <= 15;
    FUZZ_REQUIRE(checked.has_value() == acceptable);
    if (!checked)
        return 0;

    for (std::size_t n = 0; n < kImageSize; ++n)
        FUZZ_REQUIRE((*checked)[n] == (data[n] ^ kFileScramble));
    const DecodedFile decoded = DecodeConfigFile(bytes);
    const auto* image = std::get_if<ConfigImage>(&decoded);
    FUZZ_REQUIRE(image != nullptr);
    FUZZ_REQUIRE(*image == *checked);
    const FileBytes encoded = EncodeConfigFile(*checked);
    for (std::size_t n = 0; n < kFormatASize; ++n)
        FUZZ_REQUIRE(encoded[n] == data[n]);
    return 0;
}
