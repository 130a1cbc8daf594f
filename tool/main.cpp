// SPDX-License-Identifier: MIT
// velmorpe-tool: board configurations from the command line, for scripts and power users.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tool/commands.h"

int main(int argc, char** argv)
{
    // Past a file-size limit, write() fails with EFBIG and the temporary file is removed;
    // the default action would end the program and leave it behind.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A closed pipe is an output error like a full disk, reported with status 2.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto lib = vpe::MakeLinkedHidLibrary();
    vpe::ToolContext context{*lib, std::cout, std::cerr, std::cin};
    const int status = vpe::RunTool(args, context);
    if (!std::cout.flush()) {
        std::fputs("velmorpe-tool: cannot write standard output\n", stderr);
        return vpe::kExitOutputError;
    }
    return status;
}
