// SPDX-License-Identifier: MIT
// The programs against emulated boards that the kernel's HID drivers serve: /dev/uhid and
// USB/IP, with and without report ids, a keyboard beside the configuration interface.
#include <gtest/gtest.h>

#include <array>

#include "lab_fixture.h"
#include "support/sim_fixture.h"
#include "velmorpe/velmorpe.h"

namespace vpe::lab {
namespace {

using vpe::test::ReadLine;
using vpe::test::SerialQueryLine;
using vpe::test::WriteLine;

const std::string kClosing = WriteLine(254, 154);

class ProgramsThroughTheKernel : public ::testing::TestWithParam<BoardKind> {
protected:
    std::vector<std::string> Options(std::initializer_list<std::string> more) const
    {
        std::vector<std::string> options = GetParam().Options();
        options.insert(options.end(), more);
        return options;
    }
    const std::filesystem::path folder_ = TestFolder();
};

TEST_P(ProgramsThroughTheKernel, LoadVpeWritesEveryRegister)
{
    LabBoard board(Options({"--serial", "1234"}));
    ASSERT_TRUE(board.Ready());
    const auto run = RunProgram(LOADVPE_PROGRAM, {SAMPLE_FILE});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "\nVELMORPE programmed successfully\n\n");
    EXPECT_EQ(board.Reports(), WritesOf(SampleImage()));
}

TEST_P(ProgramsThroughTheKernel, ToolListsBacksUpWritesWithVerifyAndDiffs)
{
    LabBoard board(Options({"--serial", "1234", "--registers", SAMPLE_FILE}));
    ASSERT_TRUE(board.Ready());
    ListReadWriteWithVerifyAndDiff(board, folder_,
                                   {[](const std::vector<std::string>& args) { return RunProgram(TOOL_PROGRAM, args); },
                                    [](const std::filesystem::path& file) { return file.string(); }});
}

TEST_P(ProgramsThroughTheKernel, LibraryCallsExchangeReportsWithTheBoard)
{
    LabBoard board(Options({"--serial", "1234", "--registers", SAMPLE_FILE}));
    ASSERT_TRUE(board.Ready());
    DeviceHandle handle{};
    ASSERT_EQ(OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, &handle, 1), 0);
    DeviceHandle second{};
    EXPECT_NE(OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, &second, 2), 0) << "the keyboard is no second unit";

    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
    const std::uint8_t read7[6] = {2, 0x82, 0, 7, 0, 0};
    const std::uint8_t write7[6] = {2, 0x81, 0, 7, 0x55, 0};
    const std::uint8_t serial[6] = {2, 0x84, 0, 0, 0, 0};
    ASSERT_EQ(WriteHidDevice(&handle, read7, answer.data()), 0);
    EXPECT_EQ(answer[4], SampleImage()[7]);
    ASSERT_EQ(WriteHidDevice(&handle, write7, answer.data()), 0);
    ASSERT_EQ(WriteHidDevice(&handle, read7, answer.data()), 0);
    EXPECT_EQ(answer[4], 0x55);
    answer.fill(0xcc);
    ASSERT_EQ(WriteHidDevice(&handle, serial, answer.data()), 0);
    EXPECT_EQ(std::string(answer.begin(), answer.begin() + 4), "1234");
    EXPECT_EQ(CloseHidDevice(&handle), 0);
    EXPECT_EQ(board.Reports(),
              (std::vector<std::string>{ReadLine(7), WriteLine(7, 0x55), ReadLine(7), SerialQueryLine()}));
}

TEST_P(ProgramsThroughTheKernel, EditorWritesAFileAndReadsItBack)
{
    LabBoard board(Options({"--serial", "1234"}));
    ASSERT_TRUE(board.Ready());
    const auto read = folder_ / "read.VPE";
    const auto run =
        RunProgram("/usr/bin/env", {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" EDITOR_DRIVER,
                                    "VELMORPE_LAB_DRIVE=write-read:" + read.string(), EDITOR_PROGRAM, SAMPLE_FILE});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // After each transfer the board is asked its serial number, which the success message names.
    EXPECT_EQ(run.out, "message: VELMOR-PE Programmed Successfully\n\nBoard: Unit 12340\n"
                       "message: Configuration File Read Successfully From The VELMORPE Device\n\nBoard: Unit 12340\n");
    EXPECT_EQ(ReadBytes(read), SampleFileBytes());
    EXPECT_EQ(
        board.Reports(),
        Join({WritesOf(SampleImage()), {kClosing, SerialQueryLine()}, ReadsOfEveryRegister(), {SerialQueryLine()}}));
}

INSTANTIATE_TEST_SUITE_P(Boards, ProgramsThroughTheKernel, ::testing::ValuesIn(kEveryBoardKind),
                         [](const auto& test) { return test.param.Name(); });

}  // namespace
}  // namespace vpe::lab
