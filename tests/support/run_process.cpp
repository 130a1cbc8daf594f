// SPDX-License-Identifier: MIT
#include "support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>

namespace vpe::test {

ProcessOutcome RunProcess(const std::string& program, const std::string& argv0, const std::vector<std::string>& args)
{
    ProcessOutcome outcome;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0)
        return outcome;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return outcome;
    }
    std::vector<std::string> argvStore{argv0};
    std::string executable = program;
#ifdef VELMORPE_TEST_EMULATOR
    // Cross-built tests: the program runs under the emulator, which hands it `argv0`.
    executable = VELMORPE_TEST_EMULATOR;
    argvStore = {executable, "-0", argv0, program};
#endif
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // Only as standard output and error: a daemon the program starts (wine's server, say)
        // would otherwise keep the pipes open, and the runner would wait for it for ever.
        for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return outcome;
    }

    // Both streams at once, so that neither pipe fills up while the other is read.
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::array<std::string*, 2> sinks{&outcome.out, &outcome.err};
    int streams = 2;
    while (streams > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --streams;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::string& program, const std::string& argv0,
                                     const std::vector<std::string>& args, const std::string& outputPrefix)
    : outputPrefix_(outputPrefix)
{
    std::vector<std::string> argvStore{argv0};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string outFile = outputPrefix_ + ".out";
    const std::string errFile = outputPrefix_ + ".err";
    pid_ = fork();
    if (pid_ == 0) {
        // The test's own handling of these signals is not the program's.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, SIG_DFL);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

BackgroundProcess::~BackgroundProcess()
{
    if (pid_ > 0 && Running()) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

void BackgroundProcess::Signal(int signal) const { kill(pid_, signal); }

bool BackgroundProcess::Running()
{
    if (reaped_ || pid_ <= 0)
        return false;
    reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return !reaped_;
}

BackgroundProcess::Ended BackgroundProcess::Wait()
{
    while (!reaped_ && pid_ > 0) {
        const pid_t result = waitpid(pid_, &status_, 0);
        reaped_ = result == pid_ || (result < 0 && errno != EINTR);
    }
    Ended ended;
    if (WIFEXITED(status_))
        ended.exitCode = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_))
        ended.signal = WTERMSIG(status_);
    ended.out = FileText(outputPrefix_ + ".out");
    ended.err = FileText(outputPrefix_ + ".err");
    return ended;
}

}  // namespace vpe::test
