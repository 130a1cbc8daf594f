// SPDX-License-Identifier: MIT
#include "core/json_layout.h"

#include <cctype>

namespace vpe {

TextPosition PositionOfOffset(std::string_view text, std::size_t offset)
{
    TextPosition position;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

namespace {

class Scanner {
public:
    Scanner(std::string_view text, JsonLayout& layout) : text_(text), layout_(layout) {}

    void Run() { Value("", 0); }

private:
    // Only the first levels matter for naming lines; deeper values are skipped flat so
    // that a hostile nesting depth cannot exhaust the stack.
    static constexpr int kMaxDepth = 16;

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

    // Reads a string token; escapes other than \" and \\ are kept as written, which is
    // enough for matching member names.
    std::string String()
    {
        std::string value;
        ++i_;  // opening quote
        while (!AtEnd() && text_[i_] != '"') {
            if (text_[i_] == '\\' && i_ + 1 < text_.size()) {
                const char next = text_[i_ + 1];
                if (next == '"' || next == '\\' || next == '/')
                    value += next;
                else
                    value.append(text_.substr(i_, 2));
                i_ += 2;
            } else {
                value += text_[i_++];
            }
        }
        ++i_;  // closing quote
        return value;
    }

    void Scalar()
    {
        while (!AtEnd()) {
            const char c = text_[i_];
            if (c == ',' || c == ']' || c == '}' || c == '/' || std::isspace(static_cast<unsigned char>(c)))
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

    void Value(const std::string& pointer, int depth)
    {
        SkipBlanks();
        if (AtEnd())
            return;
        if (!layout_.values.emplace(pointer, PositionOfOffset(text_, i_)).second && !layout_.firstDuplicate)
            layout_.firstDuplicate = pointer;
        const char c = Peek();
        if ((c == '{' || c == '[') && depth >= kMaxDepth)
            SkipNested();
        else if (c == '{')
            Object(pointer, depth);
        else if (c == '[')
            Array(pointer, depth);
        else if (c == '"')
            String();
        else
            Scalar();
    }

    void Object(const std::string& pointer, int depth)
    {
        ++i_;
        for (;;) {
            SkipBlanks();
            if (Peek() != '"') {
                if (Peek() == '}')
                    ++i_;
                return;
            }
            const std::string key = String();
            SkipBlanks();
            if (Peek() != ':')
                return;
            ++i_;
            Value(pointer + "/" + EscapePointerToken(key), depth + 1);
            SkipBlanks();
            if (Peek() != ',') {
                if (Peek() == '}')
                    ++i_;
                return;
            }
            ++i_;
        }
    }

    void Array(const std::string& pointer, int depth)
    {
        ++i_;
        SkipBlanks();
        if (Peek() == ']') {
            ++i_;
            return;
        }
        for (std::size_t index = 0;; ++index) {
            const std::size_t before = i_;
            Value(pointer + "/" + std::to_string(index), depth + 1);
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
};

}  // namespace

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

JsonLayout ScanJsonLayout(std::string_view text)
{
    JsonLayout layout;
    Scanner(text, layout).Run();
    return layout;
}

std::string ReadablePointer(std::string_view pointer)
{
    if (pointer.empty())
        return "document";
    std::string readable;
    std::size_t i = 1;
    while (i <= pointer.size()) {
        const std::size_t slash = pointer.find('/', i);
        const std::size_t end = slash == std::string_view::npos ? pointer.size() : slash;
        std::string token;
        for (std::size_t k = i; k < end; ++k) {
            if (pointer[k] == '~' && k + 1 < end) {
                token += pointer[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                token += pointer[k];
            }
        }
        const bool index = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
        if (index)
            readable += "[" + token + "]";
        else
            readable += (readable.empty() ? "" : ".") + token;
        i = end + 1;
    }
    return readable;
}

}  // namespace vpe
