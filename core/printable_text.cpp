// SPDX-License-Identifier: MIT
#include "core/printable_text.h"

#include <cstdint>

namespace vpe {
namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at the start of `text`
// that is no control character, or 0.
std::size_t PrintableSequence(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // the range of the second byte, narrower after some leads
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F.
    if (lead == 0xC2 && byte(1) < 0xA0)
        return 0;
    return length;
}

// Whether the byte at `i` is written as an escape.
bool Escaped(std::string_view text, std::size_t i)
{
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F)
        return true;
    return byte >= 0x80 && PrintableSequence(text.substr(i)) == 0;
}

}  // namespace

std::string PrintableText(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte == '\\') {
            // Doubled only where it could be read as the start of an escape, so that a
            // Windows path keeps its separators and the text still reads one way only.
            const bool next = i + 1 < text.size();
            printable += next && (text[i + 1] == '\\' || text[i + 1] == 'x' || Escaped(text, i + 1)) ? "\\\\" : "\\";
        } else if (!Escaped(text, i)) {
            const std::size_t length = byte >= 0x80 ? PrintableSequence(text.substr(i)) : 1;
            printable += text.substr(i, length);
            i += length;
            continue;
        } else {
            printable += "\\x";
            printable += kDigits[byte >> 4];
            printable += kDigits[byte & 0x0F];
        }
        ++i;
    }
    return printable;
}

std::string PrintablePath(const std::filesystem::path& path) { return PrintableText(path.string()); }

}  // namespace vpe
