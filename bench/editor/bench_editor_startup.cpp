// SPDX-License-Identifier: MIT
// Start-up time, process start to first paint of the main window, for the editor, a bare Qt
// window and the bare window with one line of text, run in turn so all see the same load.
// Usage: bench_editor_startup [RUNS]   (under a display; needs the two programs beside it)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from spawning `program` with `argument` (if any) to the time it prints at its
// first paint; -1 on failure.
double TimeToFirstPaint(const std::string& program, const std::string& argument = {})
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()),
                    argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    const long long start = Now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        text.empty())
        return -1;
    return static_cast<double>(std::stoll(text) - start) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string bare = (here / "bench_editor_bare_window").string();
    const std::string editor = (here / "bench_editor_shown").string();

    // One simulated board with default registers, so the probe finds unit 1.
    const std::filesystem::path boards =
        std::filesystem::temp_directory_path() / ("bench-editor-" + std::to_string(getpid()));
    std::filesystem::create_directories(boards);
    std::ofstream(boards / "unit1.json") << R"({"serial":[49,48,48,49],"registers":[0,8,0]})";
    setenv("VELMORPE_SIMULATOR", boards.c_str(), 1);

    // One of each first, untimed, so all start with warm file caches.
    const std::vector<std::pair<std::string, std::string>> programs{{bare, ""}, {bare, "--text"}, {editor, ""}};
    for (const auto& [program, argument] : programs)
        TimeToFirstPaint(program, argument);
    std::vector<std::vector<double>> times(programs.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const double t = TimeToFirstPaint(programs[p].first, programs[p].second);
            if (t < 0) {
                std::fprintf(stderr, "a program did not reach its first paint (is DISPLAY set?)\n");
                std::filesystem::remove_all(boards);
                return 1;
            }
            times[p].push_back(t);
        }
    }
    std::filesystem::remove_all(boards);

    const char* const labels[] = {"bare Qt window", "bare window, one text line", "VELMORPE (probe included)"};
    std::printf("%-28s %10s %10s %10s\n", "process start -> first paint", "median", "min", "max");
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("%-28s %8.1f ms %7.1f ms %7.1f ms\n", labels[p], Median(times[p]),
                    *std::min_element(times[p].begin(), times[p].end()),
                    *std::max_element(times[p].begin(), times[p].end()));
    const double editorMedian = Median(times[2]);
    std::printf("ratio of medians: %.2f to the bare window, %.2f to the one with text  (%d runs each, in turn)\n",
                editorMedian / Median(times[0]), editorMedian / Median(times[1]), runs);
    return 0;
}
