// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/printable_text.h"

namespace vpe {
namespace {

TEST(PrintableText, EscapesWhatCouldDriveATerminalAndNothingElse)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1236", "1236"},
        {"A1 ~!", "A1 ~!"},
        {"\x1B]2\a", "\\x1B]2\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7F\x80\xFF", "\\x7F\\x80\\xFF"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& [raw, printed] : cases)
        EXPECT_EQ(PrintableText(raw), printed) << printed;
}

}  // namespace
}  // namespace vpe
