// SPDX-License-Identifier: MIT
// Finding a board that is plugged in but cannot be opened for lack of permission, on a
// hidraw tree laid out in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "device/board_access.h"

namespace vpe {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kOurs = 0x3650;

struct Node {
    std::string name;                  // "hidraw0"
    std::optional<std::string> uevent;  // nothing: no uevent file at all
    int openResult = 0;                // what opening /dev/<name> gives
};

struct ScanCase {
    const char* label;
    bool hidrawClass = true;  // false: no class/hidraw directory at all
    std::vector<Node> nodes;
    const char* found;  // node reported, or "" for none
    int error = 0;
    std::vector<std::string> opened;  // nodes the scan tried to open, any order
};

std::string Uevent(const char* hidId)
{
    return std::string("DRIVER=hid-generic\nHID_ID=") + hidId + "\nHID_NAME=Orvane VELMOR-PE\nMODALIAS=hid:b0003\n";
}

// A directory that removes itself.
class TempDir final {
public:
    TempDir()
    {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("board-access-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Lays the nodes out as sysfs does: class/hidraw/<name> links to the node's directory under
// devices/, whose `device` links to the HID device holding the uevent.
void LayOut(const fs::path& root, const ScanCase& c)
{
    if (!c.hidrawClass)
        return;
    fs::create_directories(root / "class" / "hidraw");
    int n = 0;
    for (const Node& node : c.nodes) {
        const fs::path hid = root / "devices" / ("0003:0000ABCD:0000XXXX." + std::to_string(++n));
        const fs::path nodeDir = hid / "hidraw" / node.name;
        fs::create_directories(nodeDir);
        if (node.uevent)
            std::ofstream(hid / "uevent") << *node.uevent;
        fs::create_directory_symlink(hid, nodeDir / "device");
        fs::create_directory_symlink(nodeDir, root / "class" / "hidraw" / node.name);
    }
}

class PermissionScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PermissionScan, ReportsOnlyOurBoardRefusedForAccess)
{
    const ScanCase& c = GetParam();
    TempDir sysfs;
    LayOut(sysfs.Path(), c);
    std::map<std::string, int> results;
    for (const Node& node : c.nodes)
        results["/dev/" + node.name] = node.openResult;
    std::vector<std::string> opened;

    const auto found = FindBoardWithoutPermission(sysfs.Path(), kOurs, [&](const std::string& path) {
        opened.push_back(path);
        return results.at(path);
    });

    if (*c.found == '\0') {
        EXPECT_FALSE(found) << found->node;
    } else {
        ASSERT_TRUE(found);
        EXPECT_EQ(found->node, c.found);
        EXPECT_EQ(found->error, c.error);
    }
    // Only our boards are ever opened, and each at most once. A found board may end the
    // scan early, so then the others need not all be tried.
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> expected = c.opened;
    std::sort(expected.begin(), expected.end());
    if (*c.found == '\0')
        EXPECT_EQ(opened, expected);
    else
        EXPECT_TRUE(std::includes(expected.begin(), expected.end(), opened.begin(), opened.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PermissionScan,
    ::testing::Values(
        ScanCase{"NoHidrawClass", false, {}, "", 0, {}},
        ScanCase{"NoHidrawNodes", true, {}, "", 0, {}},
        ScanCase{"OtherProductRefused", true, {{"hidraw0", Uevent("0003:0000046D:0000C077"), EACCES}}, "", 0, {}},
        ScanCase{"OursAccessible", true, {{"hidraw0", Uevent("0003:000016C0:00003650"), 0}}, "", 0,
                 {"/dev/hidraw0"}},
        ScanCase{"OursRefusedEacces", true, {{"hidraw2", Uevent("0003:000016C0:00003650"), EACCES}}, "/dev/hidraw2",
                 EACCES, {"/dev/hidraw2"}},
        ScanCase{"OursRefusedEperm", true, {{"hidraw1", Uevent("0003:00000000:00003650"), EPERM}}, "/dev/hidraw1",
                 EPERM, {"/dev/hidraw1"}},
        ScanCase{"OursNodeMissing", true, {{"hidraw0", Uevent("0003:000016C0:00003650"), ENOENT}}, "", 0,
                 {"/dev/hidraw0"}},
        ScanCase{"OursBusy", true, {{"hidraw0", Uevent("0003:000016C0:00003650"), EBUSY}}, "", 0, {"/dev/hidraw0"}},
        ScanCase{"MalformedProduct", true, {{"hidraw0", Uevent("0003:0000XXXX:0000365G"), EACCES}}, "", 0, {}},
        ScanCase{"MissingProductField", true, {{"hidraw0", Uevent("0003:00003650"), EACCES}}, "", 0, {}},
        ScanCase{"NoHidIdLine", true, {{"hidraw0", std::string("DRIVER=hid-generic\nHID_NAME=x\n"), EACCES}}, "", 0,
                 {}},
        ScanCase{"NoUeventFile", true, {{"hidraw0", std::nullopt, EACCES}}, "", 0, {}},
        ScanCase{"ProductIdAsLowerCaseHex", true, {{"hidraw0", Uevent("0003:000016c0:00003650"), EACCES}},
                 "/dev/hidraw0", EACCES, {"/dev/hidraw0"}},
        // A board shows several interfaces; one refused is enough to tell the user.
        ScanCase{"OneOfSeveralRefused", true,
                 {{"hidraw0", Uevent("0003:0000046D:0000C077"), 0},
                  {"hidraw3", Uevent("0003:000016C0:00003650"), ENOENT},
                  {"hidraw4", Uevent("0003:000016C0:00003650"), EACCES}},
                 "/dev/hidraw4", EACCES, {"/dev/hidraw3", "/dev/hidraw4"}}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(PermissionScan, IgnoresEntriesThatAreNotHidrawNodes)
{
    TempDir sysfs;
    fs::create_directories(sysfs.Path() / "class" / "hidraw" / "power");
    std::ofstream(sysfs.Path() / "class" / "hidraw" / "power" / "uevent") << Uevent("0003:000016C0:00003650");
    int opens = 0;
    EXPECT_FALSE(FindBoardWithoutPermission(sysfs.Path(), kOurs, [&](const std::string&) {
        ++opens;
        return EACCES;
    }));
    EXPECT_EQ(opens, 0);
}

struct UeventCase {
    const char* text;
    std::optional<std::uint16_t> product;
};

class UeventProduct : public ::testing::TestWithParam<UeventCase> {};

TEST_P(UeventProduct, IsTheThirdFieldOfHidId)
{
    EXPECT_EQ(ProductIdOfUevent(GetParam().text), GetParam().product);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UeventProduct,
    ::testing::Values(UeventCase{"HID_ID=0003:000016C0:00003650\n", 0x3650},
                      UeventCase{"DRIVER=x\nHID_ID=0005:0000046D:0000B01A", 0xB01A},  // no final newline
                      UeventCase{"HID_ID=0003:000016C0:00013650\n", std::nullopt},    // beyond 16 bits
                      UeventCase{"HID_ID=0003:000016C0:\n", std::nullopt},
                      UeventCase{"HID_ID=0003::00003650\n", std::nullopt},
                      UeventCase{"HID_ID=0003:000016C0:00003650 \n", std::nullopt},
                      UeventCase{"XHID_ID=0003:000016C0:00003650\n", std::nullopt},
                      UeventCase{"", std::nullopt}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// The real opener reports errno and leaves nothing open.
TEST(OpenNodeReadWrite, GivesTheErrnoOfAFailedOpen)
{
    EXPECT_EQ(OpenNodeReadWrite("/nonexistent-dir/hidraw0"), ENOENT);
    TempDir dir;
    const fs::path file = dir.Path() / "node";
    std::ofstream(file) << "x";
    EXPECT_EQ(OpenNodeReadWrite(file.string()), 0);
    fs::permissions(file, fs::perms::owner_read);
    if (OpenNodeReadWrite(file.string()) == 0)
        GTEST_SKIP() << "running with privileges that ignore file modes";
    EXPECT_EQ(OpenNodeReadWrite(file.string()), EACCES);
}

}  // namespace
}  // namespace vpe
