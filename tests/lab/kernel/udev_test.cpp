// SPDX-License-Identifier: MIT
// The project's udev rule, installed into the guest's running systemd-udevd, against a board
// and another device plugged in over USB/IP.
#include <gtest/gtest.h>

#include <sstream>

#include "lab_fixture.h"

namespace vpe::lab {
namespace {

namespace fs = std::filesystem;

const char* const kUdevadm = "/usr/bin/udevadm";

// The tags udev gave the device (`--name` a /dev node, `--path` a sysfs folder).
std::string TagsOf(const std::string& how, const std::string& device)
{
    const auto run = RunProgram(kUdevadm, {"info", "--query=property", how + "=" + device});
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("TAGS="))
            return line.substr(5);
    return "";
}

class UdevRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories("/run/udev/rules.d");
        fs::copy_file(UDEV_RULE_FILE, "/run/udev/rules.d/60-velmorpe.rules", fs::copy_options::overwrite_existing);
        ASSERT_EQ(RunProgram(kUdevadm, {"control", "--reload"}).exitCode, 0);
    }
    void TearDown() override { fs::remove("/run/udev/rules.d/60-velmorpe.rules"); }
    static void Settle() { RunProgram(kUdevadm, {"settle", "--timeout=30"}); }
};

TEST_F(UdevRule, GivesTheSeatTheBoardsNodesOnly)
{
    LabBoard board({"--transport", "usbip", "--serial", "1000"});
    LabBoard other({"--transport", "usbip", "--product", "0x1234"});
    ASSERT_TRUE(board.Ready());
    ASSERT_TRUE(other.Ready());
    Settle();
    EXPECT_NE(TagsOf("--name", board.Node()).find(":uaccess:"), std::string::npos) << board.Node();
    EXPECT_NE(TagsOf("--name", board.KeyboardNode()).find(":uaccess:"), std::string::npos) << board.KeyboardNode();
    EXPECT_EQ(TagsOf("--name", other.Node()).find(":uaccess:"), std::string::npos) << other.Node();
    EXPECT_EQ(TagsOf("--name", other.KeyboardNode()).find(":uaccess:"), std::string::npos) << other.KeyboardNode();
    const std::string hub = fs::path(board.UsbDevice()).parent_path().string();
    EXPECT_EQ(TagsOf("--path", hub).find(":uaccess:"), std::string::npos) << hub;
    EXPECT_EQ(TagsOf("--path", board.UsbDevice()).find(":uaccess:"), std::string::npos) << board.UsbDevice();
}

}  // namespace
}  // namespace vpe::lab
