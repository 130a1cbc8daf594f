// SPDX-License-Identifier: MIT
// The emulator's command line: what it accepts, and the message for what it does not.
#include <gtest/gtest.h>

#include "board_options.h"

namespace vpe::lab {
namespace {

TEST(BoardOptions, ReadEveryOption)
{
    const auto parsed = ParseBoardOptions({"--transport",
                                           "usbip",
                                           "--framing",
                                           "unnumbered",
                                           "--serial",
                                           "AB1",
                                           "--vendor",
                                           "0x16c0",
                                           "--product",
                                           "13904",
                                           "--plain-answers",
                                           "--record",
                                           "r.txt",
                                           "--unplug-after",
                                           "40",
                                           "--silent-after",
                                           "3",
                                           "--answer-delay-ms",
                                           "1500",
                                           "--key-press-at",
                                           "1,95",
                                           "--stale-at",
                                           "2",
                                           "--short-at",
                                           "4",
                                           "--fail-at",
                                           "5,6"});
    ASSERT_TRUE(std::holds_alternative<BoardOptions>(parsed)) << std::get<OptionsError>(parsed).message;
    const BoardOptions& o = std::get<BoardOptions>(parsed);
    EXPECT_EQ(o.transport, TransportKind::Usbip);
    EXPECT_EQ(o.setup.framing, Framing::Unnumbered);
    EXPECT_EQ(o.setup.serial, (std::array<std::uint8_t, 4>{'A', 'B', '1', 0}));
    EXPECT_EQ(o.vendorId, 0x16c0);
    EXPECT_EQ(o.productId, 13904);
    EXPECT_FALSE(o.setup.echo);
    EXPECT_EQ(o.record, "r.txt");
    EXPECT_EQ(o.setup.faults.unplugAfter, 40);
    EXPECT_EQ(o.setup.faults.silentAfter, 3);
    EXPECT_EQ(o.setup.faults.answerDelay, std::chrono::milliseconds(1500));
    EXPECT_EQ(o.setup.faults.keyPressAt, (std::set<int>{1, 95}));
    EXPECT_EQ(o.setup.faults.staleAt, (std::set<int>{2}));
    EXPECT_EQ(o.setup.faults.shortAt, (std::set<int>{4}));
    EXPECT_EQ(o.setup.faults.failAt, (std::set<int>{5, 6}));
}

TEST(BoardOptions, DefaultsToANumberedUhidBoard)
{
    const auto parsed = ParseBoardOptions({});
    ASSERT_TRUE(std::holds_alternative<BoardOptions>(parsed));
    const BoardOptions& o = std::get<BoardOptions>(parsed);
    EXPECT_EQ(o.transport, TransportKind::Uhid);
    EXPECT_EQ(o.setup.framing, Framing::Numbered);
    EXPECT_EQ(o.productId, 0x3650);
    EXPECT_TRUE(o.setup.echo);
    EXPECT_FALSE(o.setup.faults.unplugAfter);
}

struct BadCase {
    std::vector<std::string> args;
    std::string message;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.message; }

class BadBoardOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBoardOptions, AreRefusedWithTheReason)
{
    const auto parsed = ParseBoardOptions(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed));
    EXPECT_EQ(std::get<OptionsError>(parsed).message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadBoardOptions,
    ::testing::Values(
        BadCase{{"--speed", "1"}, "unknown option '--speed' (--help lists them)"},
        BadCase{{"--serial"}, "--serial needs a value"},
        BadCase{{"--transport", "usb"}, "--transport: 'usb' is neither uhid nor usbip"},
        BadCase{{"--framing", "ids"}, "--framing: 'ids' is neither numbered nor unnumbered"},
        BadCase{{"--serial", "12345"}, "--serial: '12345' is not 1 to 4 characters"},
        BadCase{{"--product", "0x10000"}, "--product: '0x10000' is not a USB id (1 to 0xffff)"},
        BadCase{{"--vendor", "12ab"}, "--vendor: '12ab' is not a USB id (1 to 0xffff)"},
        BadCase{{"--unplug-after", "0"}, "--unplug-after: '0' is not a report number (1 or more)"},
        BadCase{{"--silent-after", "-3"}, "--silent-after: '-3' is not a report number (1 or more)"},
        BadCase{{"--answer-delay-ms", "1s"}, "--answer-delay-ms: '1s' is not a time in milliseconds (0 to 60000)"},
        BadCase{{"--key-press-at", "1,,2"},
                "--key-press-at: '1,,2' is not a list of report numbers (1 or more, separated by commas)"},
        BadCase{{"--fail-at", "3,"},
                "--fail-at: '3,' is not a list of report numbers (1 or more, separated by commas)"}));

}  // namespace
}  // namespace vpe::lab
