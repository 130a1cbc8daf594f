// SPDX-License-Identifier: MIT
// Which profile a system and a game pick, and the names that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tool/profiles.h"

namespace vpe {
namespace {

struct NameCase {
    const char* name;
    std::string game;
    std::optional<std::string> expected;
    friend void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }
};

class GameNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(GameNames, BaseNameWithoutItsLastExtensionOrRefused)
{
    EXPECT_EQ(GameProfileName(GetParam().game), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , GameNames,
    ::testing::Values(
        NameCase{"rom_path", "/home/pi/RetroPie/roms/mame-libretro/sf2.zip", "sf2"}, NameCase{"plain", "sf2", "sf2"},
        NameCase{"dots_keep_all_but_the_last", "a.v1.sfc", "a.v1"},
        NameCase{"windows_path", "C:\\Games\\roms\\pacman.zip", "pacman"},
        NameCase{"mixed_separators", "roms\\snes/a b (USA).sfc", "a b (USA)"}, NameCase{"trailing_dot", "odd.", "odd"},
        NameCase{"utf8", "/roms/\xC3\xA9t\xC3\xA9.zip", "\xC3\xA9t\xC3\xA9"}, NameCase{"empty", "", std::nullopt},
        NameCase{"ends_in_separator", "/roms/", std::nullopt}, NameCase{"ends_in_backslash", "roms\\", std::nullopt},
        NameCase{"dot_dot", "/roms/..", std::nullopt}, NameCase{"dot_dot_backslash", "x\\..", std::nullopt},
        NameCase{"hidden", "/roms/.profile", std::nullopt}, NameCase{"only_an_extension", ".zip", std::nullopt},
        NameCase{"dot_dot_with_extension", "...zip", std::nullopt}, NameCase{"newline", "sf2\n.zip", std::nullopt},
        NameCase{"escape", "\x1B[2Jsf2.zip", std::nullopt}, NameCase{"delete", "sf\x7F.zip", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

struct SystemCase {
    const char* name;
    std::string system;
    bool plain;
    friend void PrintTo(const SystemCase& row, std::ostream* out) { *out << row.name; }
};

class SystemNames : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemNames, OnlyPlainNames) { EXPECT_EQ(IsPlainSystemName(GetParam().system), GetParam().plain); }

INSTANTIATE_TEST_SUITE_P(, SystemNames,
                         ::testing::Values(SystemCase{"plain", "mame-libretro", true},
                                           SystemCase{"with_dot", "snes.v2", true}, SystemCase{"empty", "", false},
                                           SystemCase{"slash", "arcade/mame", false},
                                           SystemCase{"backslash", "arcade\\mame", false},
                                           SystemCase{"parent", "..", false}, SystemCase{"hidden", ".config", false},
                                           SystemCase{"absolute", "/etc", false}, SystemCase{"tab", "ma\tme", false}),
                         [](const auto& test) { return std::string(test.param.name); });

class ProfileFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("velmorpe-profiles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(Dir() / "mame");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path Dir() const { return root_ / "profiles"; }
    void Put(const std::filesystem::path& path) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // The picked file relative to the profiles folder, or "missing" / "refused".
    std::string Pick(const std::string& system, const std::optional<std::string>& game) const
    {
        const ProfileLookup found = FindProfile(Dir(), system, game);
        if (std::holds_alternative<ProfileRefused>(found))
            return "refused";
        if (std::holds_alternative<ProfileMissing>(found))
            return "missing";
        // Lexically: the lookup builds its paths from the folder it is given.
        return std::get<std::filesystem::path>(found).lexically_relative(Dir()).generic_string();
    }

private:
    std::filesystem::path root_;
};

// Files are added in the reverse of the lookup order; each new one must win.
TEST_F(ProfileFolder, TheFirstThatExistsInLookupOrder)
{
    const std::string game = "/home/pi/RetroPie/roms/mame-libretro/sf2.zip";
    EXPECT_EQ(Pick("mame", game), "missing");
    const std::vector<std::string> order{"default.VPE", "default.json", "mame.VPE",
                                         "mame.json",   "mame/sf2.VPE", "mame/sf2.json"};
    for (const std::string& name : order) {
        Put(Dir() / name);
        EXPECT_EQ(Pick("mame", game), name);
        if (!name.starts_with("mame/")) {
            EXPECT_EQ(Pick("mame", std::nullopt), name);
        }
    }
    EXPECT_EQ(Pick("mame", std::nullopt), "mame.json");
    EXPECT_EQ(Pick("mame", "kof98.zip"), "mame.json");
    EXPECT_EQ(Pick("snes", game), "default.json");
}

// A folder of the profile's name, or a link to one, is no profile.
TEST_F(ProfileFolder, OnlyRegularFilesCount)
{
    std::filesystem::create_directories(Dir() / "mame" / "sf2.json");
    Put(Dir() / "default.VPE");
    EXPECT_EQ(Pick("mame", "sf2.zip"), "default.VPE");
}

// Files that a refused name would reach exist just outside the folder; none is picked.
TEST_F(ProfileFolder, RefusedNamesReachNothingOutside)
{
    Put(Dir() / ".." / "secret.json");
    Put(Dir() / ".." / "x" / "secret.json");
    Put(Dir() / "default.json");
    for (const std::string system : {"..", "../x", "..\\x", "", ".", "a\nb"})
        EXPECT_EQ(Pick(system, std::nullopt), "refused") << system;
    for (const std::string game : {"..", "../secret.zip/..", "", ".secret", "\x01.zip"})
        EXPECT_EQ(Pick("mame", game), "refused") << game;
    EXPECT_EQ(Pick("mame", "../../secret.json"), "default.json");
}

}  // namespace
}  // namespace vpe
