// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vpe {

// 1-based line and column of a place in a text.
struct TextPosition {
    int line = 1;
    int column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Line and column of the byte at 0-based `offset`; past the end gives the end's position.
TextPosition PositionOfOffset(std::string_view text, std::size_t offset);

// Where the values of a JSON text start, so that a complaint about a well-formed but
// wrong document can name a line. Keys are JSON pointers ("" is the root,
// "/inputs/3/key", member names unescaped). Comments (// and /* */) are skipped like blanks.
// Values deeper than 16 levels or past a list's 64th element are passed over unrecorded.
struct JsonLayout {
    std::unordered_map<std::string, TextPosition> values;
    // The first member that repeats a name already given in the same object, names
    // compared as the parser reads them ("r\u0065peat" repeats "repeat").
    std::optional<std::string> firstDuplicate;
};

// Scans `text`, which the JSON parser has already accepted; on malformed text it
// stops early and returns what it has seen. Takes time in proportion to the text.
JsonLayout ScanJsonLayout(std::string_view text);

// A member name as one token of a JSON pointer ("~" -> "~0", "/" -> "~1").
std::string EscapePointerToken(std::string_view name);

// "/inputs/3/key" -> "inputs[3].key"; the root is "document".
std::string ReadablePointer(std::string_view pointer);

}  // namespace vpe
