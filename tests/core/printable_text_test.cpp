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
        {"back\\slash", "back\\\\slash"},
        // Valid UTF-8 stays readable; C1 controls (a CSI is C2 9B) do not.
        {"B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x8E\xAE", "B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
        {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},
        {"\xC2\xA0", "\xC2\xA0"},
        // Not UTF-8: a lone CSI byte, a cut sequence, an overlong slash, a surrogate, past U+10FFFF.
        {"\x9B" "2J", "\\x9B2J"},
        {"s\xFF.pdf", "s\\xFF.pdf"},
        {"\xE2\x82", "\\xE2\\x82"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    };
    for (const auto& [raw, printed] : cases)
        EXPECT_EQ(PrintableText(raw), printed) << printed;
}

}  // namespace
}  // namespace vpe
