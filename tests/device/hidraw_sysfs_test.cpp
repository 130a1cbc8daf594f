// SPDX-License-Identifier: MIT
// Finding a hidraw node's USB device and report descriptor in a sysfs tree laid out as Linux does.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/lib/linux/hidraw_sysfs.h"

namespace vpe::lib {
namespace {

namespace fs = std::filesystem;

class HidrawSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velmorpe-sysfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "class" / "hidraw");
    }
    void TearDown() override { fs::remove_all(root); }

    // hidraw<n> under `parent`, as the kernel links it: class/hidraw/hidrawN/device -> the HID device.
    void AddNode(int n, const fs::path& parent, const std::vector<std::uint8_t>& descriptor = {0x85, 0x02})
    {
        const fs::path hid = root / "devices" / parent / ("0003:1209:3650.000" + std::to_string(n));
        fs::create_directories(hid);
        std::ofstream(hid / "report_descriptor", std::ios::binary)
            .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
        const fs::path node = root / "class" / "hidraw" / ("hidraw" + std::to_string(n));
        fs::create_directories(node);
        fs::create_directory_symlink(fs::relative(hid, node), node / "device");
    }
    void MarkInterface(const fs::path& folder)
    {
        std::ofstream(root / "devices" / folder / "bInterfaceNumber") << "00\n";
    }

    fs::path root;
};

TEST_F(HidrawSysfs, InterfacesOfOneBoardShareItsUsbDeviceAndNotItsHub)
{
    AddNode(1, "usb1/1-2/1-2.1/1-2.1:1.0");  // board behind hub 1-2: keyboard
    AddNode(2, "usb1/1-2/1-2.1/1-2.1:1.1");  // same board: configuration interface
    AddNode(3, "usb1/1-2/1-2.3/1-2.3:1.0");  // second board on the same hub
    AddNode(4, "virtual/uhid");  // not on USB
    MarkInterface("usb1/1-2/1-2.1/1-2.1:1.0");
    MarkInterface("usb1/1-2/1-2.1/1-2.1:1.1");
    MarkInterface("usb1/1-2/1-2.3/1-2.3:1.0");
    const fs::path board = fs::canonical(root / "devices" / "usb1/1-2/1-2.1");
    EXPECT_EQ(UsbDeviceOfHidraw("/dev/hidraw1", root), board.string());
    EXPECT_EQ(UsbDeviceOfHidraw("/dev/hidraw2", root), board.string());
    EXPECT_EQ(UsbDeviceOfHidraw("/dev/hidraw3", root), fs::canonical(root / "devices" / "usb1/1-2/1-2.3").string());
    EXPECT_EQ(UsbDeviceOfHidraw("/dev/hidraw4", root), "");
    EXPECT_EQ(UsbDeviceOfHidraw("/dev/hidraw9", root), "") << "no such node";
    EXPECT_EQ(UsbDeviceOfHidraw("1-2.1:1.0", root), "") << "not a hidraw path";
}

TEST_F(HidrawSysfs, EachNodeNamesItsOwnHidDevice)
{
    AddNode(1, "usb1/1-2/1-2:1.0");
    AddNode(2, "virtual/uhid");
    EXPECT_EQ(HidDeviceOfHidraw("/dev/hidraw1", root),
              fs::canonical(root / "devices" / "usb1/1-2/1-2:1.0" / "0003:1209:3650.0001").string());
    EXPECT_EQ(HidDeviceOfHidraw("/dev/hidraw2", root),
              fs::canonical(root / "devices" / "virtual/uhid" / "0003:1209:3650.0002").string());
    EXPECT_EQ(HidDeviceOfHidraw("/dev/hidraw3", root), "") << "no such node";
}

TEST_F(HidrawSysfs, ReportDescriptorIsReadAsBytes)
{
    AddNode(1, "usb1/1-2/1-2:1.0", {0x06, 0x00, 0xff, 0x85, 0x02, 0x91, 0x02});
    EXPECT_EQ(ReportDescriptorOfHidraw("/dev/hidraw1", root),
              (std::vector<std::uint8_t>{0x06, 0x00, 0xff, 0x85, 0x02, 0x91, 0x02}));
    EXPECT_EQ(ReportDescriptorOfHidraw("/dev/hidraw2", root), std::nullopt);
}

// A descriptor that cannot be read (here a folder, whose read fails as a leaving device's
// ENODEV does) is no descriptor: the node is passed over, nothing is thrown.
TEST_F(HidrawSysfs, UnreadableReportDescriptorIsNone)
{
    AddNode(1, "usb1/1-2/1-2:1.0");
    const fs::path descriptor = fs::canonical(root / "class" / "hidraw" / "hidraw1" / "device") / "report_descriptor";
    fs::remove(descriptor);
    fs::create_directory(descriptor);
    EXPECT_EQ(ReportDescriptorOfHidraw("/dev/hidraw1", root), std::nullopt);
}

}  // namespace
}  // namespace vpe::lib
