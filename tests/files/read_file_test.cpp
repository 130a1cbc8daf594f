// SPDX-License-Identifier: MIT
// The bounded reader: a regular file whole, everything else refused before it could block,
// one limit for files and standard input alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/files/read_file.h"
#include "scratch_folder.h"

namespace vpe::files {
namespace {

using test::ScratchFolder;

// What a read gave: the text, or the phrase of its error.
std::string Outcome(const ReadResult& result)
{
    if (!result)
        return "error: " + result.error().Phrase();
    return *result;
}

void MakeSparse(const std::filesystem::path& file, std::uintmax_t size)
{
    test::WriteText(file, "");
    std::filesystem::resize_file(file, size);
}

TEST(ReadRegularFile, ReadsAFileWholeUpToTheLimit)
{
    ScratchFolder folder;
    test::WriteText(folder / "empty", "");
    EXPECT_EQ(Outcome(ReadRegularFile(folder / "empty")), "");
    const std::string text(kReadLimit, 'x');
    test::WriteText(folder / "full", text);
    EXPECT_EQ(Outcome(ReadRegularFile(folder / "full")), text);
}

struct Refusal {
    const char* name;
    std::function<std::filesystem::path(const ScratchFolder&)> make;  // empty path: skip the case
    std::string phrase;
    friend void PrintTo(const Refusal& row, std::ostream* out) { *out << row.name; }
};

class ReadRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReadRefusals, SayWhatIsWrong)
{
    ScratchFolder folder;
    const std::filesystem::path file = GetParam().make(folder);
    if (file.empty())
        GTEST_SKIP() << "cannot be set up for this user";
    EXPECT_EQ(Outcome(ReadRegularFile(file)), "error: " + GetParam().phrase);
}

std::vector<Refusal> Refusals()
{
    std::vector<Refusal> rows{
        {"missing", [](const ScratchFolder& f) { return f / "missing"; }, "does not exist"},
        {"folder",
         [](const ScratchFolder& f) {
             std::filesystem::create_directory(f / "folder");
             return f / "folder";
         },
         "is a folder, not a regular file"},
        {"one_byte_over_the_limit",
         [](const ScratchFolder& f) {
             MakeSparse(f / "big", kReadLimit + 1);
             return f / "big";
         },
         "is larger than 1 MiB"},
        {"huge",
         [](const ScratchFolder& f) {
             MakeSparse(f / "huge", std::uintmax_t{1} << 32);
             return f / "huge";
         },
         "is larger than 1 MiB"},
    };
#ifndef _WIN32
    rows.push_back({"fifo_without_a_writer",
                    [](const ScratchFolder& f) {
                        ::mkfifo((f / "fifo").c_str(), 0600);
                        return f / "fifo";
                    },
                    "is not a regular file"});
    rows.push_back({"device_behind_a_link",
                    [](const ScratchFolder& f) {
                        std::filesystem::create_symlink("/dev/zero", f / "zero");
                        return f / "zero";
                    },
                    "is not a regular file"});
    rows.push_back({"parent_is_a_file",
                    [](const ScratchFolder& f) {
                        test::WriteText(f / "plain", "x");
                        return f / "plain" / "inner";
                    },
                    "cannot be opened: Not a directory"});
    rows.push_back({"no_permission",
                    [](const ScratchFolder& f) {
                        test::WriteText(f / "locked", "x");
                        ::chmod((f / "locked").c_str(), 0);
                        return ::geteuid() == 0 ? std::filesystem::path() : f / "locked";
                    },
                    "cannot be opened: Permission denied"});
    rows.push_back({"opens_but_the_read_fails",
                    [](const ScratchFolder&) { return std::filesystem::path("/proc/self/mem"); },
                    "cannot be read: Input/output error"});
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, ReadRefusals, ::testing::ValuesIn(Refusals()),
                         [](const auto& test) { return std::string(test.param.name); });

#ifndef _WIN32
// Puts `fd` in place of standard input while it lives (closed when `fd` is -1).
class StandardInputFrom final {
public:
    explicit StandardInputFrom(int fd) : saved_(::dup(STDIN_FILENO))
    {
        if (fd >= 0) {
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        } else {
            ::close(STDIN_FILENO);
        }
    }
    ~StandardInputFrom()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int saved_;
};

TEST(ReadStandardInput, AFailedReadIsAnErrorWithItsReasonNotAnEmptyText)
{
    ScratchFolder folder;
    {
        const StandardInputFrom in(::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY));
        EXPECT_EQ(Outcome(ReadStandardInput()), "error: cannot be read: Is a directory");
    }
    {
        const StandardInputFrom in(-1);
        EXPECT_EQ(Outcome(ReadStandardInput()), "error: cannot be read: Bad file descriptor");
    }
}

TEST(ReadStandardInput, HasTheLimitOfFiles)
{
    ScratchFolder folder;
    test::WriteText(folder / "text", "{}\n");
    {
        const StandardInputFrom in(::open((folder / "text").c_str(), O_RDONLY));
        EXPECT_EQ(Outcome(ReadStandardInput()), "{}\n");
    }
    MakeSparse(folder / "big", kReadLimit + 1);
    {
        const StandardInputFrom in(::open((folder / "big").c_str(), O_RDONLY));
        EXPECT_EQ(Outcome(ReadStandardInput()), "error: is larger than 1 MiB");
    }
}
#endif

}  // namespace
}  // namespace vpe::files
