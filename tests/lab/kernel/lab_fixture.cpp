// SPDX-License-Identifier: MIT
#include "lab_fixture.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "core/config_file.h"
#include "device/units.h"
#include "support/sim_fixture.h"

namespace vpe::lab {

const std::vector<BoardKind> kEveryBoardKind{
    {"uhid", "numbered"}, {"uhid", "unnumbered"}, {"usbip", "numbered"}, {"usbip", "unnumbered"}};

namespace {

constexpr auto kReadyTimeout = std::chrono::seconds(30);

// The value of `key=` in the emulator's ready line.
std::string Field(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + key.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

}  // namespace

LabBoard::LabBoard(const std::vector<std::string>& options)
{
    char name[] = "/tmp/board-record-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0)
        ::close(fd);
    record_ = name;
    std::vector<std::string> args{LAB_BOARD_PROGRAM, "--record", record_.string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The ready line, or nothing when the board gives up or the time is over.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (!line.starts_with("ready "))
        return;
    line = line.substr(0, line.find('\n'));
    node_ = Field(line, "config");
    keyboard_ = Field(line, "keyboard");
    usb_ = Field(line, "usb");
}

LabBoard::~LabBoard()
{
    Unplug();
    std::error_code error;
    std::filesystem::remove(record_, error);
}

void LabBoard::Unplug()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool LabBoard::Ended(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid_ <= 0;
}

std::vector<std::string> LabBoard::Reports() const
{
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void LabBoard::ForgetReports() const { std::filesystem::resize_file(record_, 0); }

ProcessOutcome RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    return vpe::test::RunProcess(program, program, args);
}

ProcessOutcome RunProgramAsNobody(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> all{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
    all.insert(all.end(), args.begin(), args.end());
    return vpe::test::RunProcess("/usr/bin/setpriv", "setpriv", all);
}

std::filesystem::path TestFolder()
{
    char name[] = "/tmp/lab-test-XXXXXX";
    const char* made = ::mkdtemp(name);
    return made != nullptr ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> SampleFileBytes() { return ReadBytes(SAMPLE_FILE); }

ConfigImage SampleImage() { return CheckLoaderFile(SampleFileBytes()).value_or(ConfigImage{}); }

void WriteConfigFile(const std::filesystem::path& file, const ConfigImage& image)
{
    const FileBytes bytes = EncodeConfigFile(image);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> WritesOf(const ConfigImage& image)
{
    std::vector<std::string> lines;
    for (int r = kFirstRegister; r <= kLastRegister; ++r)
        lines.push_back(vpe::test::WriteLine(r, RegisterValue(image, r)));
    return lines;
}

std::vector<std::string> ReadsOfEveryRegister()
{
    std::vector<std::string> lines;
    for (int r = kFirstRegister; r <= kLastRegister; ++r)
        lines.push_back(vpe::test::ReadLine(r));
    return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string SerialText(const std::string& serial)
{
    SerialBytes bytes{};
    std::copy_n(serial.begin(), std::min<std::size_t>(serial.size(), bytes.size()), bytes.begin());
    return SerialNumberText(bytes);
}

void ListReadWriteWithVerifyAndDiff(const LabBoard& board, const std::filesystem::path& folder, const ToolRunner& tool)
{
    auto run = tool.run({"list"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1 " + SerialText("1234") + "\n") << "the keyboard is no board of its own";
    EXPECT_EQ(board.Reports(), std::vector<std::string>{test::SerialQueryLine()});

    board.ForgetReports();
    const auto backup = folder / "backup.VPE";
    run = tool.run({"read", "-o", tool.fileName(backup)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(backup), SampleFileBytes());
    EXPECT_EQ(board.Reports(), ReadsOfEveryRegister());

    board.ForgetReports();
    ConfigImage other = DefaultImage();
    other[KeyOffset(0)] = 0x1e;
    other[kOptionsOffset] = kReverseX;
    const auto otherFile = folder / "other.VPE";
    WriteConfigFile(otherFile, other);
    run = tool.run({"write", tool.fileName(otherFile), "--verify"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(board.Reports(), Join({WritesOf(other), {test::WriteLine(254, 154)}, ReadsOfEveryRegister()}));

    board.ForgetReports();
    run = tool.run({"diff", tool.fileName(otherFile), "board"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    run = tool.run({"diff", tool.fileName(SAMPLE_FILE), "board"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(board.Reports(), Join({ReadsOfEveryRegister(), ReadsOfEveryRegister()}));
}

}  // namespace vpe::lab
