// SPDX-License-Identifier: MIT
// The overall help's list of commands: one column for the summaries, whatever the names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>
#include <string>

#include "tool/commands.h"

namespace vpe {
namespace {

std::string ListOf(std::span<const Command* const> commands)
{
    std::ostringstream out;
    PrintCommandList(out, commands);
    return out.str();
}

TEST(CommandList, SummariesStartOneColumnPastTheLongestName)
{
    const Command shortName{.name = "ls", .summary = "short"};
    const Command longName{.name = "synchronise-all", .summary = "long"};
    const std::array<const Command*, 2> commands{&shortName, &longName};
    EXPECT_EQ(ListOf(commands), "  ls                 short\n"
                                "  synchronise-all    long\n");
}

TEST(CommandList, TheToolListsEveryCommandOnceInItsColumn)
{
    const std::string list = ListOf(AllCommands());
    EXPECT_TRUE(list.starts_with("  list      list the connected boards: unit index and serial number\n"
                                 "  read      save a board's configuration as a .VPE file\n"))
        << list;
    EXPECT_NE(list.find("\n  apply     bring a board to a configuration"), std::string::npos) << list;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), static_cast<std::ptrdiff_t>(AllCommands().size()));
}

}  // namespace
}  // namespace vpe
