// SPDX-License-Identifier: MIT
// The cure the programs give for a board this user may not open is the README's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/permission_help.h"

namespace vpe {
namespace {

#ifdef _WIN32
// Windows has no udev: its users are not sent to Linux commands.
TEST(NoPermissionHelp, NamesWindowsWithoutLinuxCommands)
{
    const std::string help = NoPermissionHelp();
    EXPECT_NE(help.find("Windows does not let this user open it"), std::string::npos) << help;
    for (const char* linuxOnly : {"udev", "sudo", "/lib/"})
        EXPECT_EQ(help.find(linuxOnly), std::string::npos) << linuxOnly << " in:\n" << help;
}
#else
// The commands of the first shell block under `heading` in the README, comments dropped.
std::vector<std::string> ReadmeCommands(const std::string& heading)
{
    std::ifstream in(std::string(VELMORPE_SOURCE_DIR) + "/README.md");
    std::vector<std::string> commands;
    bool underHeading = false;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## "))
            underHeading = line == heading;
        else if (underHeading && line == "```sh")
            inBlock = true;
        else if (inBlock && line == "```")
            break;
        else if (inBlock) {
            line = line.substr(0, line.find("  #"));
            line.erase(line.find_last_not_of(' ') + 1);
            commands.push_back(line);
        }
    }
    return commands;
}

TEST(NoPermissionHelp, GivesTheUdevRuleCommandsOfTheReadme)
{
    const std::vector<std::string> commands = ReadmeCommands("## Using a real board on Linux");
    ASSERT_EQ(commands.size(), 2u);
    const std::string help = NoPermissionHelp();
    for (const std::string& command : commands)
        EXPECT_NE(help.find("  " + command + "\n"), std::string::npos) << command << "\nis not in:\n" << help;
    EXPECT_NE(help.find("may not open it"), std::string::npos);
    EXPECT_NE(help.find("plug it in again"), std::string::npos);
}
#endif

}  // namespace
}  // namespace vpe
