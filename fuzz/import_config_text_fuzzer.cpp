// SPDX-License-Identifier: MIT
// The text importer on arbitrary text: it never throws or crashes, every refusal names a
// place inside the text, and whatever it accepts (labels included) exports to a text that
// imports back to the same image and labels, and the plain import agrees on the image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config_text.h"
#include "fuzz/fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vpe;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LabelledImportResult result = ImportLabelledConfigText(text);
    const ImportResult plain = ImportConfigText(text);
    FUZZ_REQUIRE(result.has_value() == plain.has_value());
    if (!result) {
        const TextError& error = result.error();
        FUZZ_REQUIRE(!error.message.empty());
        FUZZ_REQUIRE(error.line >= 0 && error.column >= 0);
        FUZZ_REQUIRE(static_cast<std::size_t>(error.line) <= size + 1);
        return 0;
    }
    const LabelledConfig& config = *result;
    FUZZ_REQUIRE(config.image[0] == kImageTag);
    FUZZ_REQUIRE(*plain == config.image);
    for (const std::string& label : config.labels)
        FUZZ_REQUIRE(!LabelProblem(label));
    const LabelledImportResult again = ImportLabelledConfigText(ExportConfigText(config.image, config.labels));
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(*again == config);
    return 0;
}
