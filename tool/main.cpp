// SPDX-License-Identifier: MIT
// velmorpe-tool: board configurations from the command line, for scripts and power users.
#include <iostream>
#include <string>
#include <vector>

#include "tool/commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto lib = vpe::MakeLinkedHidLibrary();
    vpe::ToolContext context{*lib, std::cout, std::cerr, std::cin};
    const int status = vpe::RunTool(args, context);
    std::cout.flush();
    return std::cout.good() ? status : vpe::kExitFailure;
}
