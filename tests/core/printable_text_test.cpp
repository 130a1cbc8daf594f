// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/printable_text.h"

namespace vpe {
namespace {

TEST(PrintableText, EscapesControlsAndInvalidUtf8AndNothingElse)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1236", "1236"},
        {"A1 ~!", "A1 ~!"},
        {"\x1B]2\a", "\\x1B]2\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7F\x80\xFF", "\\x7F\\x80\\xFF"},
        // A backslash is doubled only where it could start an escape.
        {"C:\\games\\cab.VPE", "C:\\games\\cab.VPE"},
        {"\\x1B", "\\\\x1B"},
        {"\\\x1B", "\\\\\\x1B"},
        {"\\\\server", "\\\\\\server"},
        {"end\\", "end\\"},
        // Valid UTF-8 stays readable; C1 controls (a CSI is C2 9B) do not.
        {"B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x8E\xAE", "B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"\xC2\xA0", "\xC2\xA0"},
        // Not UTF-8: a lone CSI byte, a cut sequence, an overlong slash, a surrogate, past U+10FFFF.
        {"\x9B"
         "2J",
         "\\x9B2J"},
        {"s\xFF.pdf", "s\\xFF.pdf"},
        {"\xE2\x82", "\\xE2\\x82"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    };
    for (const auto& [raw, printed] : cases)
        EXPECT_EQ(PrintableText(raw), printed) << printed;
}

// Reads escaped text back: "\\" is a backslash, "\xHH" a byte, any other backslash itself.
std::string Unescaped(const std::string& printed)
{
    std::string raw;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] == '\\' && i + 1 < printed.size() && printed[i + 1] == '\\') {
            raw += '\\';
            ++i;
        } else if (printed[i] == '\\' && i + 3 < printed.size() && printed[i + 1] == 'x') {
            raw += static_cast<char>(std::stoi(printed.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            raw += printed[i];
        }
    }
    return raw;
}

TEST(PrintableText, ReadsBackToTheTextItWasMadeFrom)
{
    // Every mix of a backslash, an "x", hex digits and bytes that are escaped.
    const std::string pieces[] = {"\\", "x", "1B", "\x1B", "\xFF", "a", "\xC2\x9B"};
    for (const std::string& a : pieces)
        for (const std::string& b : pieces)
            for (const std::string& c : pieces) {
                const std::string raw = a + b + c;
                EXPECT_EQ(Unescaped(PrintableText(raw)), raw) << PrintableText(raw);
            }
}

}  // namespace
}  // namespace vpe
