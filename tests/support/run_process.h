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

#ifndef _WIN32
// A program started in the background with no standard input and its output streams going
// to files, for tests that signal it while it runs. Killed and reaped if still running when
// the object goes.
class BackgroundProcess final {
public:
    BackgroundProcess(const std::string& program, const std::string& argv0, const std::vector<std::string>& args,
                      const std::string& outputPrefix);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    void Signal(int signal) const;
    int Pid() const { return pid_; }
    // Whether it still runs (a process that ended is reaped here and its status kept).
    bool Running();

    struct Ended {
        int exitCode = -1;  // -1 when a signal ended it
        int signal = 0;  // the signal that ended it, or 0
        std::string out;
        std::string err;
    };
    Ended Wait();

private:
    int pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string outputPrefix_;
};
#endif

}  // namespace vpe::test
