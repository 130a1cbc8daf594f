// SPDX-License-Identifier: MIT
// show, export, import and diff on real files, and on simulated boards where they read one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/config_describe.h"
#include "core/config_text.h"
#include "support/sim_fixture.h"
#include "tool_run.h"

namespace vpe {
namespace {

using test::SimBoard;
using test::SimDir;

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override { dir.Activate(); }

    test::ToolRun Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        return test::RunInProcess(*lib, args, input);
    }
    std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }
    std::string PutFile(const std::string& name, const ConfigImage& image) const
    {
        test::WriteBytes(PathOf(name), test::Encoded(image));
        return PathOf(name);
    }
    void PutBoard(int unit, const std::string& serial, const ConfigImage& image) const
    {
        SimBoard board = SimBoard::WithSerial(serial);
        board.registers = test::RegistersOf(image);
        dir.WriteBoard(unit, board);
    }

    SimDir dir;
    std::unique_ptr<HidLibrary> lib = MakeLinkedHidLibrary();
};

// Stray bits everywhere they can hide, and codes without names.
ConfigImage OddImage()
{
    ConfigImage image = test::SampleImage();
    image[FlagsOffset(1)] = 0xF5;
    image[KeyOffset(1)] = 50;
    image[FlagsOffset(44)] = 0x9F;
    image[KeyOffset(44)] = 255;
    image[kOptionsOffset] = 0xFF;
    return image;
}

TEST_F(FileCommands, ShowPrintsTheSharedTableThenStrayBits)
{
    const auto run = Run({"show", PutFile("odd.VPE", OddImage())});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              DescribeConfig(OddImage()) +
                  "\nInput2: extra flag bits 0xF0\nRotary 5A: extra flag bits 0x90\nExtra option bits: 0xE0\n");
    EXPECT_EQ(Run({"show", PutFile("plain.VPE", test::SampleImage())}).out, DescribeConfig(test::SampleImage()));
}

TEST_F(FileCommands, ShowReadsEarlierFormatFiles)
{
    test::WriteBytes(PathOf("old.VPE"), test::EarlierFile(82, 3));
    const auto run = Run({"show", PathOf("old.VPE")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Earlier format")) << run.out;
    EXPECT_NE(run.out.find("Input36 "), std::string::npos);
    EXPECT_NE(run.out.find("Up Arrow"), std::string::npos);
    EXPECT_EQ(run.out.find("Rotary"), std::string::npos);
}

TEST_F(FileCommands, ShowOfABoardReadsIt)
{
    PutBoard(1, "1", test::SampleImage());
    const auto run = Run({"show", "board"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, DescribeConfig(test::SampleImage()));
}

TEST_F(FileCommands, ShowRefusesWhatTheEditorRefuses)
{
    test::WriteBytes(PathOf("junk.VPE"), {1, 2, 3});
    const auto run = Run({"show", PathOf("junk.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("is not a configuration file"), std::string::npos) << run.err;
}

TEST_F(FileCommands, ExportThenImportGivesBackTheSameFile)
{
    const std::string original = PutFile("odd.VPE", OddImage());
    ASSERT_EQ(Run({"export", original, "-o", PathOf("odd.json")}).code, 0);
    const auto run = Run({"import", PathOf("odd.json"), "-o", PathOf("again.VPE")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("again.VPE")), test::FileContents(original));
    EXPECT_TRUE(test::EntriesStarting(dir.Path(), "again.VPE.tmp").empty());
}

TEST_F(FileCommands, ImportOfALabelledTextWritesTheSameFile)
{
    EntryLabels labels;
    labels[0] = "P1 Up";
    labels[44] = "Spinner \xE2\x98\x85";
    test::WriteText(PathOf("labelled.json"), ExportConfigText(OddImage(), labels));
    const auto run = Run({"import", PathOf("labelled.json"), "-o", PathOf("labelled.VPE")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("labelled.VPE")), test::Encoded(OddImage()));
}

TEST_F(FileCommands, ExportPrintsToStandardOutputAndImportReadsStandardInput)
{
    const auto exported = Run({"export", PutFile("in.VPE", OddImage())});
    ASSERT_EQ(exported.code, 0);
    EXPECT_EQ(exported.out, ExportConfigText(OddImage()));
    const auto imported = Run({"import", "-", "-o", PathOf("out.VPE")}, exported.out);
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(test::FileContents(PathOf("out.VPE")), test::Encoded(OddImage()));
}

TEST_F(FileCommands, ExportRefusesEarlierFormatFiles)
{
    test::WriteBytes(PathOf("old.VPE"), test::EarlierFile(4, 0));
    const auto run = Run({"export", PathOf("old.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("earlier-format file"), std::string::npos) << run.err;
}

TEST_F(FileCommands, ExportWarnsOfBytesBeyondTheImage)
{
    auto bytes = test::Encoded(test::SampleImage());
    bytes.push_back(0x55);
    test::WriteBytes(PathOf("long.VPE"), bytes);
    const auto run = Run({"export", PathOf("long.VPE")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, ExportConfigText(test::SampleImage()));
    EXPECT_NE(run.err.find("holds 95 bytes"), std::string::npos) << run.err;
}

TEST_F(FileCommands, ImportErrorNamesFileLineAndColumnAndKeepsTheOutput)
{
    std::string text = ExportConfigText(DefaultImage());
    const std::string from = "{\"input\": 3, \"key\": \"Not Used\"";
    text.replace(text.find(from), from.size(), "{\"input\": 3, \"key\": \"Foo\"");
    test::WriteText(PathOf("bad.json"), text);
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    test::WriteBytes(PathOf("keep.VPE"), old);
    const auto run = Run({"import", PathOf("bad.json"), "-o", PathOf("keep.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, PathOf("bad.json") + ":7:25: inputs[2].key: unknown key name \"Foo\"\n");
    EXPECT_EQ(test::FileContents(PathOf("keep.VPE")), old);
}

TEST_F(FileCommands, ImportOfStandardInputNamesIt)
{
    const auto run = Run({"import", "-", "-o", PathOf("x.VPE")}, "{\n  \"format\": ");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.starts_with("<stdin>:2:")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.VPE")));
}

struct DiffCase {
    const char* name;
    bool sameBoard;  // the board holds the sample, else the default image
    std::vector<std::string> args;  // "$A": the sample file, "$B": a file differing in input 1
    int code;
    std::string out;
    friend void PrintTo(const DiffCase& row, std::ostream* stream) { *stream << row.name; }
};

class Diff : public FileCommands, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(Diff, ExitsZeroWhenEqualOneWhenDifferentTwoOnError)
{
    const std::string a = PutFile("a.VPE", test::SampleImage());
    ConfigImage other = test::SampleImage();
    other[KeyOffset(0)] = 0;
    const std::string b = PutFile("b.VPE", other);
    PutBoard(1, "0123", GetParam().sameBoard ? test::SampleImage() : other);
    std::vector<std::string> args{"diff"};
    for (const auto& arg : GetParam().args)
        args.push_back(arg == "$A" ? a : arg == "$B" ? b : arg == "$MISSING" ? PathOf("missing.VPE") : arg);
    const auto run = Run(args);
    EXPECT_EQ(run.code, GetParam().code) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err.empty(), GetParam().code != 2) << run.err;
}

const std::string kInput1Differs = "Input1: A, no modifiers, repeat -> Not Used, no modifiers, repeat\n";

INSTANTIATE_TEST_SUITE_P(
    , Diff,
    ::testing::Values(DiffCase{"same_file", true, {"$A", "$A"}, 0, ""},
                      DiffCase{"different_files", true, {"$A", "$B"}, 1, kInput1Differs},
                      DiffCase{"file_and_equal_board", true, {"$A", "board"}, 0, ""},
                      DiffCase{"file_and_board_by_serial", false, {"$A", "board:1236"}, 1, kInput1Differs},
                      DiffCase{"missing_file", true, {"$A", "$MISSING"}, 2, ""},
                      DiffCase{"unknown_serial", true, {"board:999", "$A"}, 2, ""},
                      DiffCase{"one_argument", true, {"$A"}, 2, ""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vpe
