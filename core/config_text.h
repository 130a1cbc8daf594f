// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config_image.h"
#include "core/expected.h"

namespace vpe {

// A human-editable JSON form of a ConfigImage (described in tool/TEXT_FORMAT.md).
// Export then import gives back every byte of the image, unknown bits and codes included.
inline constexpr std::string_view kTextFormatName = "velmorpe-config";
inline constexpr int kTextFormatVersion = 1;

// The text form of `image`: one line per input and rotary entry, ending in a newline.
// An entry whose label is not empty carries it as "label".
std::string ExportConfigText(const ConfigImage& image, const EntryLabels& labels = {});

// Why a text could not be imported, and where (1-based; line 0 when no place applies).
struct TextError {
    int line = 0;
    int column = 0;
    std::string message;  // "inputs[3].key: unknown key name \"Foo\""
    friend bool operator==(const TextError&, const TextError&) = default;
};

using ImportResult = Expected<ConfigImage, TextError>;

// Reads the text form back into an image (tag 65). Labels are checked, then left out.
ImportResult ImportConfigText(std::string_view text);

// A configuration with the names its entries are given.
struct LabelledConfig {
    ConfigImage image{};
    EntryLabels labels;
    friend bool operator==(const LabelledConfig&, const LabelledConfig&) = default;
};

using LabelledImportResult = Expected<LabelledConfig, TextError>;

// Reads the text form with its labels; entries without one get an empty label.
LabelledImportResult ImportLabelledConfigText(std::string_view text);

// Why `label` cannot name an entry, or nothing. A label is one line of visible text read in
// the order written: no control characters, line or paragraph separators or direction
// controls, no pile of combining marks on a character, at most kMaxEntryLabelLength characters.
std::optional<std::string> LabelProblem(std::string_view label);

// The key code a name of the text form stands for: the long names of the key table
// in any letter case, "&7" as well as "&&7" for code 36.
std::optional<std::uint8_t> KeyCodeForName(std::string_view name);

// The name the text form writes for `code`, or nothing when the table has none.
std::optional<std::string> KeyTextName(std::uint8_t code);

}  // namespace vpe
