// SPDX-License-Identifier: MIT
#include "core/json_layout.h"

#include <algorithm>
#include <vector>

#include "core/ascii.h"

namespace vpe {

namespace {

// Moves `position` past the character `c`.
void Step(TextPosition& position, char c)
{
    if (c == '\n') {
        ++position.line;
        position.column = 1;
    } else {
        ++position.column;
    }
}

}  // namespace

TextPosition PositionOfOffset(std::string_view text, std::size_t offset)
{
    TextPosition position;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i)
        Step(position, text[i]);
    return position;
}

class JsonLayoutScanner {
public:
    JsonLayoutScanner(std::string_view text, JsonLayout& layout) : text_(text), layout_(layout) {}

    void Run() { Value(kNoParent, {}, 0); }

    // Line and column of the current place, counted on from the last place asked for:
    // places are asked for in text order, so the whole scan stays linear.
    TextPosition Here()
    {
        for (; counted_ < i_ && counted_ < text_.size(); ++counted_)
            Step(here_, text_[counted_]);
        return here_;
    }

private:
    // Only the first levels matter for naming lines; deeper values are skipped flat so
    // that a hostile nesting depth cannot exhaust the stack.
    static constexpr int kMaxDepth = 16;
    // Likewise only the first elements of a list: a configuration's longest list has 36,
    // and a longer one is refused at an element this early.
    static constexpr std::size_t kMaxElements = 64;

    bool AtEnd() const { return i_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[i_]; }

    void SkipBlanks()
    {
        while (!AtEnd()) {
            const char c = text_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i_;
            } else if (c == '/' && i_ + 1 < text_.size() && text_[i_ + 1] == '/') {
                while (!AtEnd() && text_[i_] != '\n')
                    ++i_;
            } else if (c == '/' && i_ + 1 < text_.size() && text_[i_ + 1] == '*') {
                const std::size_t close = text_.find("*/", i_ + 2);
                i_ = close == std::string_view::npos ? text_.size() : close + 2;
            } else {
                return;
            }
        }
    }

    // Four hex digits after "\\u" at i_, or -1.
    long Hex4() const
    {
        if (i_ + 6 > text_.size())
            return -1;
        long value = 0;
        for (std::size_t k = i_ + 2; k < i_ + 6; ++k) {
            const char c = text_[k];
            if (!IsAsciiHexDigit(c))
                return -1;
            value = value * 16 + (IsAsciiDigit(c) ? c - '0' : AsciiLower(c) - 'a' + 10);
        }
        return value;
    }

    static void AppendUtf8(std::string& out, unsigned long code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // One escape at i_ ("\\n", "\\u0065", a surrogate pair), unescaped onto `value`.
    void Escape(std::string& value)
    {
        const char next = text_[i_ + 1];
        const long unit = next == 'u' ? Hex4() : -1;
        if (unit < 0) {
            static constexpr std::string_view kFrom = "\"\\/bfnrt";
            static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
            const std::size_t at = kFrom.find(next);
            value += at == std::string_view::npos ? next : kTo[at];
            i_ += 2;
            return;
        }
        i_ += 6;
        unsigned long code = static_cast<unsigned long>(unit);
        if (code >= 0xD800 && code < 0xDC00 && Peek() == '\\' && i_ + 1 < text_.size() && text_[i_ + 1] == 'u') {
            const long low = Hex4();
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned long>(low) - 0xDC00);
                i_ += 6;
            }
        }
        AppendUtf8(value, code);
    }

    // Reads a string token, unescaped as the parser reads it, so that member names
    // compare as the parser sees them.
    std::string String()
    {
        std::string value;
        ++i_;  // opening quote
        while (!AtEnd() && text_[i_] != '"') {
            if (text_[i_] == '\\' && i_ + 1 < text_.size())
                Escape(value);
            else
                value += text_[i_++];
        }
        ++i_;  // closing quote
        return value;
    }

    void Scalar()
    {
        while (!AtEnd()) {
            const char c = text_[i_];
            if (c == ',' || c == ']' || c == '}' || c == '/' || IsAsciiSpace(c))
                return;
            ++i_;
        }
    }

    void SkipNested()
    {
        int depth = 0;
        do {
            const char c = Peek();
            if (c == '"') {
                String();
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            ++i_;
        } while (!AtEnd() && depth > 0);
    }

    // Passes over one value without recording it.
    void Skip()
    {
        SkipBlanks();
        const char c = Peek();
        if (c == '{' || c == '[')
            SkipNested();
        else if (c == '"')
            String();
        else
            Scalar();
    }

    static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

    // Records the value at i_ as `token` of `parent`, then reads it.
    void Value(std::size_t parent, std::string token, int depth)
    {
        SkipBlanks();
        if (AtEnd())
            return;
        const std::size_t self = layout_.values_.size();
        layout_.values_.push_back({Here(), parent, std::move(token)});
        if (parent != kNoParent &&
            !layout_.children_.emplace(std::pair{parent, std::string_view(layout_.values_.back().token)}, self)
                 .second &&
            !layout_.firstDuplicate_)
            layout_.firstDuplicate_ = layout_.PointerOf(self);
        const char c = Peek();
        if ((c == '{' || c == '[') && depth >= kMaxDepth)
            SkipNested();
        else if (c == '{')
            Object(self, depth);
        else if (c == '[')
            Array(self, depth);
        else if (c == '"')
            String();
        else
            Scalar();
    }

    void Object(std::size_t self, int depth)
    {
        ++i_;
        for (;;) {
            SkipBlanks();
            if (Peek() != '"') {
                if (Peek() == '}')
                    ++i_;
                return;
            }
            std::string key = String();
            SkipBlanks();
            if (Peek() != ':')
                return;
            ++i_;
            Value(self, std::move(key), depth + 1);
            SkipBlanks();
            if (Peek() != ',') {
                if (Peek() == '}')
                    ++i_;
                return;
            }
            ++i_;
        }
    }

    void Array(std::size_t self, int depth)
    {
        ++i_;
        SkipBlanks();
        if (Peek() == ']') {
            ++i_;
            return;
        }
        for (std::size_t index = 0;; ++index) {
            const std::size_t before = i_;
            if (index < kMaxElements)
                Value(self, std::to_string(index), depth + 1);
            else
                Skip();
            SkipBlanks();
            if (Peek() != ',' || i_ == before) {
                if (Peek() == ']')
                    ++i_;
                return;
            }
            ++i_;
        }
    }

    std::string_view text_;
    JsonLayout& layout_;
    std::size_t i_ = 0;
    std::size_t counted_ = 0;
    TextPosition here_;
};

std::string EscapePointerToken(std::string_view name)
{
    std::string escaped;
    for (const char c : name) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

std::string JsonLayout::PointerOf(std::size_t value) const
{
    std::vector<std::size_t> chain;
    for (std::size_t v = value; v != 0; v = values_[v].parent)
        chain.push_back(v);
    std::string pointer;
    for (auto v = chain.rbegin(); v != chain.rend(); ++v) {
        pointer += '/';
        pointer += EscapePointerToken(values_[*v].token);
    }
    return pointer;
}

std::optional<TextPosition> JsonLayout::Find(std::string_view pointer) const
{
    if (values_.empty())
        return std::nullopt;
    std::size_t found = 0;
    for (std::size_t i = 1; i <= pointer.size(); ++i) {  // past each '/'
        const std::size_t end = std::min(pointer.find('/', i), pointer.size());
        const std::string token = UnescapePointerToken(pointer.substr(i, end - i));
        const auto child = children_.find(std::pair{found, std::string_view(token)});
        if (child == children_.end())
            break;
        found = child->second;
        i = end;
    }
    return values_[found].place;
}

JsonLayout ScanJsonLayout(std::string_view text)
{
    JsonLayout layout;
    JsonLayoutScanner(text, layout).Run();
    return layout;
}

std::string UnescapePointerToken(std::string_view token)
{
    std::string name;
    for (std::size_t k = 0; k < token.size(); ++k) {
        if (token[k] == '~' && k + 1 < token.size()) {
            name += token[k + 1] == '1' ? '/' : '~';
            ++k;
        } else {
            name += token[k];
        }
    }
    return name;
}

std::string ReadablePointer(std::string_view pointer)
{
    if (pointer.empty())
        return "document";
    std::string readable;
    for (std::size_t i = 1; i <= pointer.size(); ++i) {  // past each '/'
        const std::size_t end = std::min(pointer.find('/', i), pointer.size());
        const std::string token = UnescapePointerToken(pointer.substr(i, end - i));
        const bool index = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
        if (index)
            readable += "[" + token + "]";
        else
            readable += (readable.empty() ? "" : ".") + token;
        i = end;
    }
    return readable;
}

}  // namespace vpe
