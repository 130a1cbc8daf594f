// SPDX-License-Identifier: MIT
// The text importer on arbitrary text: it never throws or crashes, every refusal names a
// place inside the text, and whatever it accepts exports to a text that imports back to
// the same image.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "core/config_text.h"
#include "fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vpe;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ImportResult result = ImportConfigText(text);
    if (const auto* error = std::get_if<TextError>(&result)) {
        FUZZ_REQUIRE(!error->message.empty());
        FUZZ_REQUIRE(error->line >= 0 && error->column >= 0);
        FUZZ_REQUIRE(static_cast<std::size_t>(error->line) <= size + 1);
        return 0;
    }
    const ConfigImage& image = std::get<ConfigImage>(result);
    FUZZ_REQUIRE(image[0] == kImageTag);
    const ImportResult again = ImportConfigText(ExportConfigText(image));
    const auto* same = std::get_if<ConfigImage>(&again);
    FUZZ_REQUIRE(same != nullptr);
    FUZZ_REQUIRE(*same == image);
    return 0;
}
