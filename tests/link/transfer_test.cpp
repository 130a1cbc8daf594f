// SPDX-License-Identifier: MIT
#include "device/transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/other_product_library.h"
#include "support/sim_fixture.h"

namespace vpe {
namespace {

using test::ReadLine;
using test::SimBoard;
using test::SimDir;
using test::WriteLine;

class Transfer : public ::testing::Test {
protected:
    void SetUp() override { sim.Activate(); }

    // Board at unit 1 holding `registers`, failing at `failAt` if given.
    void PlugBoard(std::vector<int> registers = {}, std::optional<int> failAt = {})
    {
        SimBoard board = SimBoard::WithSerial("0123");
        board.registers = std::move(registers);
        board.failAtRegister = failAt;
        sim.WriteBoard(1, board);
    }

    DeviceResult Write(const ConfigImage& image)
    {
        return WriteDevice(
            *lib, kProductId, 1, image, [this](const std::string& t) { texts.push_back(t); }, [] {});
    }
    DeviceResult Read(ConfigImage& image)
    {
        return ReadDevice(
            *lib, kProductId, 1, image, [this](const std::string& t) { texts.push_back(t); }, [] {});
    }

    SimDir sim;
    std::unique_ptr<HidLibrary> lib = MakeLinkedHidLibrary();
    std::vector<std::string> texts;
};

// An image whose every byte differs from its neighbours and from the default.
ConfigImage Distinct()
{
    ConfigImage image{};
    for (std::size_t n = 0; n < image.size(); ++n)
        image[n] = static_cast<std::uint8_t>(n * 7 + 3);
    return image;
}

std::vector<std::string> WriteLog(const ConfigImage& image, int reports, bool lastFails)
{
    std::vector<std::string> lines{"open"};
    for (int r = 1; r <= reports && r <= kLastRegister; ++r)
        lines.push_back(WriteLine(r, r == kLastRegister ? 0 : image[r], lastFails && r == reports));
    return lines;
}

TEST_F(Transfer, WriteOfTheDefaultImageSendsEveryRegisterThenTheClosingReport)
{
    PlugBoard();
    ASSERT_EQ(Write(DefaultImage()), DeviceResult::Success);

    std::vector<std::string> expected{"open"};
    for (int r = 1; r <= 94; ++r)
        expected.push_back(WriteLine(r, r <= 91 && r % 2 == 1 ? 8 : 0));
    expected.push_back("02 81 00 fe 9a 00");
    expected.push_back("close");
    EXPECT_EQ(sim.LogLines(1), expected);
}

TEST_F(Transfer, WrittenRegistersHoldTheImageAndRegister94HoldsZero)
{
    PlugBoard(std::vector<int>(95, 0x55));
    const ConfigImage image = Distinct();
    ASSERT_EQ(Write(image), DeviceResult::Success);

    const auto registers = sim.Registers(1);
    for (int r = 1; r <= 93; ++r)
        EXPECT_EQ(registers[r], image[r]) << "register " << r;
    EXPECT_EQ(registers[94], 0);
    EXPECT_EQ(registers[0], 0x55) << "the tag is never transferred";
}

TEST_F(Transfer, ProgressTextsRoundToTheNearestPercent)
{
    PlugBoard();
    ASSERT_EQ(Write(DefaultImage()), DeviceResult::Success);
    ASSERT_EQ(texts.size(), 94u);
    EXPECT_EQ(texts[0], "Writing configuration - 1%");
    EXPECT_EQ(texts[9], "Writing configuration - 11%");
    EXPECT_EQ(texts[46], "Writing configuration - 50%");
    EXPECT_EQ(texts[93], "Writing configuration - 100%");

    texts.clear();
    ConfigImage image{};
    ASSERT_EQ(Read(image), DeviceResult::Success);
    ASSERT_EQ(texts.size(), 94u);
    EXPECT_EQ(texts[0], "Reading configuration - 1%");
    EXPECT_EQ(texts[46], "Reading configuration - 50%");
    EXPECT_EQ(texts[93], "Reading configuration - 100%");
}

TEST(ProgressText, EveryRegisterGivesItsRoundedPercentage)
{
    for (int r = 1; r <= 94; ++r) {
        const double exact = r * 100.0 / 94.0;
        const int nearest = static_cast<int>(exact + 0.5);
        EXPECT_EQ(ProgressText("P ", r), "P " + std::to_string(nearest) + "%") << r;
    }
}

// Each register: progress (which yields itself), yield, report, yield. The trace notes
// how many lines the board had logged when each callable ran, which pins the order.
TEST_F(Transfer, YieldsThreeTimesPerRegisterAroundEachReport)
{
    PlugBoard();
    std::vector<std::string> trace;
    auto logged = [this] { return std::to_string(sim.LogLines(1).size()); };
    const auto sink = [&](const std::string&) { trace.push_back("sink " + logged()); };
    const auto yield = [&] { trace.push_back("yield " + logged()); };

    ASSERT_EQ(WriteDevice(*lib, kProductId, 1, DefaultImage(), sink, yield), DeviceResult::Success);
    std::vector<std::string> expected;
    for (int r = 1; r <= 94; ++r) {
        // "open" plus r - 1 earlier reports are logged when register r starts.
        expected.push_back("sink " + std::to_string(r));
        expected.push_back("yield " + std::to_string(r));
        expected.push_back("yield " + std::to_string(r + 1));
    }
    EXPECT_EQ(trace, expected);

    trace.clear();
    sim.ClearLogs();
    ConfigImage image{};
    ASSERT_EQ(ReadDevice(*lib, kProductId, 1, image, sink, yield), DeviceResult::Success);
    EXPECT_EQ(trace, expected);
}

struct WriteFailure {
    int failAt;  // register whose report fails; 254 = the closing report
    int reportsSent;  // register reports that reached the board, the failed one included
    friend void PrintTo(const WriteFailure& f, std::ostream* os) { *os << "fail at " << f.failAt; }
};

class WriteFailsAt : public Transfer, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailsAt, StopsAtOnceKeepsLaterRegistersAndCloses)
{
    const auto [failAt, reportsSent] = GetParam();
    PlugBoard(std::vector<int>(95, 0x55), failAt);
    const ConfigImage image = Distinct();
    EXPECT_EQ(Write(image), DeviceResult::IoError);

    std::vector<std::string> expected = WriteLog(image, reportsSent, failAt != 254);
    if (failAt == 254)
        expected.push_back("02 81 00 fe 9a 00 fail");
    expected.push_back("close");
    EXPECT_EQ(sim.LogLines(1), expected);

    const auto registers = sim.Registers(1);
    for (int r = 1; r <= 94; ++r) {
        const int written = r == 94 ? 0 : image[r];
        EXPECT_EQ(registers[r], r < failAt ? written : 0x55) << "register " << r;
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(reportsSent));
}

INSTANTIATE_TEST_SUITE_P(Registers, WriteFailsAt,
                         ::testing::Values(WriteFailure{1, 1}, WriteFailure{50, 50}, WriteFailure{94, 94},
                                           WriteFailure{254, 94}),
                         [](const auto& param) { return "Register" + std::to_string(param.param.failAt); });

// A board of another model opens under its own product id, for a write and a read alike, and
// is not found under this model's.
TEST_F(Transfer, OpensTheBoardsOfTheProductIdItIsGiven)
{
    PlugBoard();
    test::OtherProductLibrary otherModel(*lib);
    const auto noSink = [](const std::string&) {};
    ConfigImage image{};

    EXPECT_EQ(WriteDevice(otherModel, kProductId, 1, DefaultImage(), noSink, [] {}), DeviceResult::NotFound);
    EXPECT_EQ(ReadDevice(otherModel, kProductId, 1, image, noSink, [] {}), DeviceResult::NotFound);
    EXPECT_TRUE(sim.LogLines(1).empty());

    ASSERT_EQ(WriteDevice(otherModel, test::kOtherProductId, 1, DefaultImage(), noSink, [] {}), DeviceResult::Success);
    EXPECT_EQ(sim.LogLines(1).size(), 97U);  // open, 94 registers, the closing report, close
    sim.ClearLogs();
    ASSERT_EQ(ReadDevice(otherModel, test::kOtherProductId, 1, image, noSink, [] {}), DeviceResult::Success);
    EXPECT_EQ(sim.LogLines(1).size(), 96U);  // open, 94 registers, close
    EXPECT_EQ(image, DefaultImage());
}

TEST_F(Transfer, ReadTakesRegisters1To93AndTag65AndDropsRegister94)
{
    std::vector<int> registers(95);
    for (int r = 0; r <= 94; ++r)
        registers[r] = (r * 11 + 5) % 256;
    registers[94] = 0xEE;
    PlugBoard(registers);

    ConfigImage image{};
    image.fill(0xCC);
    ASSERT_EQ(Read(image), DeviceResult::Success);
    EXPECT_EQ(image[0], 65);
    for (int n = 1; n <= 93; ++n)
        EXPECT_EQ(image[n], registers[n]) << "byte " << n;

    std::vector<std::string> expected{"open"};
    for (int r = 1; r <= 94; ++r)
        expected.push_back(ReadLine(r));
    expected.push_back("close");
    EXPECT_EQ(sim.LogLines(1), expected);
    EXPECT_EQ(sim.Registers(1)[94], 0xEE) << "a read changes nothing on the board";
}

TEST_F(Transfer, WriteThenReadGivesTheSameImageWhateverByte0Held)
{
    PlugBoard();
    ConfigImage image = Distinct();
    image[0] = 0;
    ASSERT_EQ(Write(image), DeviceResult::Success);
    ConfigImage back{};
    ASSERT_EQ(Read(back), DeviceResult::Success);
    image[0] = 65;
    EXPECT_EQ(back, image);
}

TEST_F(Transfer, FailedReadReturns2ClosesAndLeavesTheImageUntouched)
{
    PlugBoard(std::vector<int>(95, 0x11), 50);
    ConfigImage image{};
    image.fill(0xCC);
    EXPECT_EQ(Read(image), DeviceResult::IoError);

    ConfigImage untouched{};
    untouched.fill(0xCC);
    EXPECT_EQ(image, untouched);
    const auto lines = sim.LogLines(1);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[50], ReadLine(50, true));
    EXPECT_EQ(lines.back(), "close");
}

struct Absent {
    const char* name;
    bool fileExists;  // a board file that refuses to open, or none at all
    friend void PrintTo(const Absent& a, std::ostream* os) { *os << a.name; }
};

class NoBoard : public Transfer, public ::testing::WithParamInterface<Absent> {};

TEST_P(NoBoard, BothTransfersReturn1WithoutAReport)
{
    if (GetParam().fileExists) {
        SimBoard board;
        board.failOpen = true;
        sim.WriteBoard(1, board);
    }
    EXPECT_EQ(Write(DefaultImage()), DeviceResult::NotFound);
    ConfigImage image{};
    image.fill(0xCC);
    EXPECT_EQ(Read(image), DeviceResult::NotFound);
    EXPECT_EQ(image[0], 0xCC);
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(sim.LogLines(1).empty());
}

INSTANTIATE_TEST_SUITE_P(Link, NoBoard, ::testing::Values(Absent{"NoFile", false}, Absent{"FailOpen", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vpe
