// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vpe::test {

struct ProcessOutcome {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with argv[0] = `argv0` and `args` after it, in this process's
// environment, with no standard input; collects both output streams apart.
ProcessOutcome RunProcess(const std::string& program, const std::string& argv0, const std::vector<std::string>& args);

}  // namespace vpe::test
