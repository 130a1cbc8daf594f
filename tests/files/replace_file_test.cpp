// SPDX-License-Identifier: MIT
// The one writer: a regular file replaced whole or not at all, links followed to a regular
// file, its mode kept, anything else refused untouched, nothing left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/files/replace_file.h"
#include "scratch_folder.h"

namespace vpe::files {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

constexpr const char* kNew = "the new content\n";

struct Target {
    std::string name;
    // Sets the target up; returns the name to write to, or an empty path to skip the case.
    std::function<fs::path(const ScratchFolder&)> make;
    std::optional<std::string> phrase;  // the refusal, or nothing when the write succeeds
    // What must hold afterwards, beyond "nothing left behind".
    std::function<void(const ScratchFolder&)> check;
    friend void PrintTo(const Target& row, std::ostream* out) { *out << row.name; }
};

class ReplaceTargets : public ::testing::TestWithParam<Target> {};

TEST_P(ReplaceTargets, AreReplacedWholeOrRefusedUntouched)
{
    ScratchFolder folder;
    const fs::path file = GetParam().make(folder);
    if (file.empty())
        GTEST_SKIP() << "cannot be set up here";
    const auto before = folder.Entries();
    const WriteResult written = ReplaceRegularFile(file, std::string_view(kNew));
    EXPECT_EQ(written ? std::nullopt : std::optional(written.error().Phrase()), GetParam().phrase);
    GetParam().check(folder);
    for (const std::string& name : folder.Entries())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

fs::path Old(const ScratchFolder& f)
{
    test::WriteText(f / "target", "old");
    return f / "target";
}

void HoldsNew(const ScratchFolder& f) { EXPECT_EQ(test::TextOf(f / "target"), kNew); }
void HoldsOld(const ScratchFolder& f) { EXPECT_EQ(test::TextOf(f / "target"), "old"); }

std::vector<Target> Targets()
{
    std::vector<Target> rows{
        {"new_file", [](const ScratchFolder& f) { return f / "target"; }, std::nullopt, HoldsNew},
        {"existing_file", Old, std::nullopt, HoldsNew},
        {"folder",
         [](const ScratchFolder& f) {
             fs::create_directory(f / "target");
             return f / "target";
         },
         "is a folder, not a regular file",
         [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_directory(f / "target")); }},
        {"read_only_even_for_root",
         [](const ScratchFolder& f) {
             Old(f);
             fs::permissions(f / "target", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return f / "target";
         },
         "is read-only", HoldsOld},
    };
#ifdef _WIN32
    rows.push_back({"device", [](const ScratchFolder&) { return fs::path("NUL"); }, "is not a regular file",
                    [](const ScratchFolder&) {}});
#else
    rows.push_back({"missing_folder", [](const ScratchFolder& f) { return f / "gone" / "target"; },
                    "cannot be created: " + std::string(std::strerror(ENOENT)), [](const ScratchFolder&) {}});
    auto mode = [](const fs::path& file) {
        struct stat status {};
        ::stat(file.c_str(), &status);
        return status.st_mode & 07777;
    };
    rows.push_back({"keeps_a_private_mode",
                    [](const ScratchFolder& f) {
                        Old(f);
                        ::chmod((f / "target").c_str(), 0600);
                        return f / "target";
                    },
                    std::nullopt,
                    [mode](const ScratchFolder& f) {
                        HoldsNew(f);
                        EXPECT_EQ(mode(f / "target"), 0600u);
                    }});
    rows.push_back({"chain_of_links_to_a_file",
                    [](const ScratchFolder& f) {
                        Old(f);
                        fs::create_symlink("target", f / "near");
                        fs::create_symlink(f / "near", f / "far");
                        return f / "far";
                    },
                    std::nullopt,
                    [](const ScratchFolder& f) {
                        HoldsNew(f);
                        EXPECT_TRUE(fs::is_symlink(f / "near"));
                        EXPECT_TRUE(fs::is_symlink(f / "far"));
                    }});
    rows.push_back({"link_to_a_file_not_there_yet",
                    [](const ScratchFolder& f) {
                        fs::create_symlink("target", f / "link");
                        return f / "link";
                    },
                    std::nullopt, HoldsNew});
    rows.push_back({"link_loop",
                    [](const ScratchFolder& f) {
                        fs::create_symlink("b", f / "a");
                        fs::create_symlink("a", f / "b");
                        return f / "a";
                    },
                    "is a link that cannot be followed: " + std::string(std::strerror(ELOOP)),
                    [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_symlink(f / "a")); }});
    rows.push_back({"fifo",
                    [](const ScratchFolder& f) {
                        ::mkfifo((f / "target").c_str(), 0600);
                        return f / "target";
                    },
                    "is not a regular file", [](const ScratchFolder& f) { EXPECT_TRUE(fs::is_fifo(f / "target")); }});
    // As root a rename over /dev/null would succeed and turn it into a plain file.
    rows.push_back({"device_behind_a_link",
                    [](const ScratchFolder& f) {
                        fs::create_symlink("/dev/null", f / "target");
                        return f / "target";
                    },
                    "is not a regular file",
                    [](const ScratchFolder&) { EXPECT_TRUE(fs::is_character_file("/dev/null")); }});
    rows.push_back({"read_only_folder",
                    [](const ScratchFolder& f) {
                        Old(f);
                        ::chmod(f.Path().c_str(), 0555);
                        return ::geteuid() == 0 ? fs::path() : f / "target";
                    },
                    "cannot be created: " + std::string(std::strerror(EACCES)), HoldsOld});
    // Names up to the longest a folder takes: the temporary name beside them must fit as well.
    const std::string accented = "\xC3\xA9";  // two bytes, never cut in half
    for (const auto& [what, name] :
         {std::pair{"name_of_245_bytes", std::string(245, 'n')}, std::pair{"name_of_255_bytes", std::string(255, 'n')},
          std::pair{"name_of_255_bytes_in_two_byte_letters", [&accented] {
                        std::string text = "n";
                        while (text.size() < 255)
                            text += accented;
                        return text;
                    }()}}) {
        for (const bool existing : {false, true}) {
            rows.push_back({existing ? std::string(what) + "_replaced" : std::string(what),
                            [name = name, existing](const ScratchFolder& f) {
                                if (existing)
                                    test::WriteText(f / name, "old");
                                return f / name;
                            },
                            std::nullopt,
                            [name = name](const ScratchFolder& f) {
                                EXPECT_EQ(test::TextOf(f / name), kNew);
                                EXPECT_EQ(f.Entries(), std::vector<std::string>{name});
                            }});
        }
    }
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, ReplaceTargets, ::testing::ValuesIn(Targets()),
                         [](const auto& test) { return std::string(test.param.name); });

#ifndef _WIN32
TEST(ReplaceRegularFile, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    ScratchFolder folder;
    Old(folder);
    FailWritesPastFileSizeLimit();
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const WriteResult written = ReplaceRegularFile(folder / "target", std::string_view(kNew));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().Phrase(), "cannot be written: " + std::string(std::strerror(EFBIG)));
    HoldsOld(folder);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
}
#endif

}  // namespace
}  // namespace vpe::files
