// SPDX-License-Identifier: MIT
// Which board is which unit: by ascending serial number, ties by USB port, whatever order the
// boards came in and whatever hidraw numbers the kernel gave them; four at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "lab_fixture.h"
#include "support/sim_fixture.h"

namespace vpe::lab {
namespace {

using vpe::test::SerialQueryLine;

using Boards = std::vector<std::unique_ptr<LabBoard>>;

std::unique_ptr<LabBoard> Plug(const std::vector<std::string>& options)
{
    auto board = std::make_unique<LabBoard>(options);
    EXPECT_TRUE(board->Ready());
    return board;
}

std::string ListOf(std::initializer_list<std::string> serials)
{
    std::string text;
    int unit = 0;
    for (const std::string& serial : serials)
        text += std::to_string(++unit) + " " + SerialText(serial) + "\n";
    return text;
}

class PlugOrders : public ::testing::TestWithParam<bool> {};

TEST_P(PlugOrders, FourBoardsByAscendingSerialAndNoFifth)
{
    std::vector<std::string> serials{"5000", "1000", "4000", "2000", "3000"};
    if (GetParam())
        std::reverse(serials.begin(), serials.end());
    Boards boards;
    for (const std::string& serial : serials)
        boards.push_back(Plug({"--serial", serial}));

    const auto list = RunProgram(TOOL_PROGRAM, {"list"});
    EXPECT_EQ(list.out, ListOf({"1000", "2000", "3000", "4000"}));

    for (const auto& board : boards)
        board->ForgetReports();
    const auto loader = RunProgram(LOADVPE_PROGRAM, {SAMPLE_FILE});
    EXPECT_EQ(loader.exitCode, 0);
    for (std::size_t i = 0; i < serials.size(); ++i) {
        SCOPED_TRACE("board " + serials[i]);
        // Every board is asked for its serial number once; unit 1 then gets the configuration.
        const auto expected = serials[i] == "1000" ? Join({{SerialQueryLine()}, WritesOf(SampleImage())})
                                                   : std::vector<std::string>{SerialQueryLine()};
        EXPECT_EQ(boards[i]->Reports(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, PlugOrders, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "highest_first" : "mixed"; });

TEST(Units, BoardsBehindElevenOtherHidDevicesKeepTheirOrder)
{
    Boards others;
    for (int i = 0; i < 11; ++i)
        others.push_back(Plug({"--product", "0x0001"}));
    const auto second = Plug({"--serial", "2000"});
    const auto first = Plug({"--serial", "1000"});
    for (const auto* board : {first.get(), second.get()})
        ASSERT_GE(std::stoi(board->Node().substr(std::string("/dev/hidraw").size())), 10) << board->Node();
    const auto list = RunProgram(TOOL_PROGRAM, {"list"});
    EXPECT_EQ(list.out, ListOf({"1000", "2000"})) << first->Node() << " " << second->Node();
    for (const auto& other : others)
        EXPECT_TRUE(other->Reports().empty()) << "a device with another product id is no board";
}

TEST(Units, EqualSerialsGoByUsbPort)
{
    const BoardKind usb{"usbip", "numbered"};
    auto options = usb.Options();
    options.insert(options.end(), {"--serial", "1000"});
    auto atFirstPort = Plug(options);
    const auto atSecondPort = Plug(options);
    const std::string firstPort = atFirstPort->UsbDevice();
    atFirstPort->Unplug();
    // Plugged in last, with the higher hidraw numbers, but into the lower port again.
    const auto replugged = Plug(options);
    ASSERT_EQ(replugged->UsbDevice(), firstPort);
    ASSERT_LT(replugged->UsbDevice(), atSecondPort->UsbDevice());

    const auto loader = RunProgram(LOADVPE_PROGRAM, {SAMPLE_FILE});
    EXPECT_EQ(loader.exitCode, 0);
    EXPECT_EQ(replugged->Reports(), Join({{SerialQueryLine()}, WritesOf(SampleImage())}));
    EXPECT_EQ(atSecondPort->Reports(), std::vector<std::string>{SerialQueryLine()});
}

}  // namespace
}  // namespace vpe::lab
