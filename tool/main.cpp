// SPDX-License-Identifier: MIT
// velmorpe-tool: board configurations from the command line, for scripts and power users.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "core/files/read_file.h"
#include "core/files/replace_file.h"
#include "tool/commands.h"

namespace {

int Run(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto lib = vpe::MakeLinkedHidLibrary();
    vpe::ToolContext context{*lib, std::cout, std::cerr, vpe::files::ReadStandardInput};
    const int status = vpe::RunTool(args, context);
    if (!std::cout.flush()) {
        std::fputs("velmorpe-tool: cannot write standard output\n", stderr);
        return vpe::kExitOutputError;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit, write() fails with EFBIG and the new file is removed; the
    // default action would end the program and leave it behind.
    vpe::files::FailWritesPastFileSizeLimit();
    // A closed pipe is an output error like a full disk, reported with status 2.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Whatever runs out (memory, most likely), the user gets a message and status 1, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velmorpe-tool: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmorpe-tool: %s\n", error.what());
    }
    return vpe::kExitFailure;
}
