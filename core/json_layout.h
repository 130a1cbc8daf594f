// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
// wrong document can name a line. Values are named by JSON pointers ("" is the root,
// "/inputs/3/key"). Comments (// and /* */) are skipped like blanks. Values deeper than
// 16 levels or past a list's 64th element are passed over unrecorded. Each member name is
// kept once, in the value it names, so that the layout takes memory in proportion to the
// text however deeply long names nest.
class JsonLayout final {
public:
    // The place of the value at `pointer`, or of the nearest enclosing value recorded;
    // nothing when not even the root was.
    std::optional<TextPosition> Find(std::string_view pointer) const;
    // How many values were recorded.
    std::size_t Count() const { return values_.size(); }
    // The pointer of the first member that repeats a name already given in the same object,
    // names compared as the parser reads them ("r\u0065peat" repeats "repeat").
    const std::optional<std::string>& FirstDuplicate() const { return firstDuplicate_; }

private:
    friend class JsonLayoutScanner;
    struct Value {
        TextPosition place;
        std::size_t parent = 0;
        std::string token;  // the member name or element index it has in its parent
    };
    std::string PointerOf(std::size_t value) const;

    std::deque<Value> values_;  // [0] is the root; a deque, so that tokens stay where they are
    // A value's members and elements by (parent, token); the keys view the children's tokens.
    std::map<std::pair<std::size_t, std::string_view>, std::size_t> children_;
    std::optional<std::string> firstDuplicate_;
};

// Scans `text`, which the JSON parser has already accepted; on malformed text it
// stops early and returns what it has seen. Takes time in proportion to the text.
JsonLayout ScanJsonLayout(std::string_view text);

// A member name as one token of a JSON pointer ("~" -> "~0", "/" -> "~1").
std::string EscapePointerToken(std::string_view name);

// The member name one token of a JSON pointer stands for ("~1" -> "/", "~0" -> "~").
std::string UnescapePointerToken(std::string_view token);

// "/inputs/3/key" -> "inputs[3].key"; the root is "document".
std::string ReadablePointer(std::string_view pointer);

}  // namespace vpe
