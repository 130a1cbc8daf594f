// SPDX-License-Identifier: MIT
// A readable text as the editor opens it (Open, the command line, the wiring sheet): whatever
// the bytes, a refusal names a place inside the text and a message safe to show, and a
// document it accepts saves to a text that opens to the same document and prints a sheet
// naming every label.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/config_document.h"
#include "core/printable_text.h"
#include "core/wiring_sheet.h"
#include "fuzz/fuzz_require.h"

namespace {

// Backslashes aside, escaping finds nothing to escape in `text`: it holds nothing a terminal obeys.
bool Printable(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return vpe::PrintableText(text) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vpe;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DocumentContent content = ReadDocumentContent(text, DocumentKind::ReadableText);
    FUZZ_REQUIRE(!std::holds_alternative<RefusedFile>(content));
    if (const auto* error = std::get_if<TextError>(&content)) {
        FUZZ_REQUIRE(!error->message.empty());
        FUZZ_REQUIRE(Printable(error->message));
        if (error->line > 0) {
            const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
            FUZZ_REQUIRE(error->line <= lines);
            FUZZ_REQUIRE(error->column >= 1 && static_cast<std::size_t>(error->column) <= size + 1);
        }
        return 0;
    }
    const LabelledConfig& config = std::get<LabelledConfig>(content);
    const DocumentContent saved =
        ReadDocumentContent(ExportConfigText(config.image, config.labels), DocumentKind::ReadableText);
    const auto* same = std::get_if<LabelledConfig>(&saved);
    FUZZ_REQUIRE(same != nullptr && *same == config);
    const WiringSheet sheet = MakeWiringSheet(config.image, config.labels, "fuzz.json", "2026-12-15");
    std::size_t labelled = 0;
    for (const std::string& label : config.labels)
        labelled += label.empty() ? 0 : 1;
    std::size_t shown = 0;
    for (const WiringSheet::Row& row : sheet.rows)
        shown += row.label.empty() ? 0 : 1;
    FUZZ_REQUIRE(shown == labelled);
    return 0;
}
