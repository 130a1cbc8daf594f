// SPDX-License-Identifier: MIT
// apply against simulated boards: the reports that reach the board, what it then holds,
// and the text and JSON the command prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/config_diff.h"
#include "core/config_text.h"
#include "device/apply_transfer.h"
#include "support/sim_fixture.h"
#include "tool_run.h"

namespace vpe {
namespace {

using test::ReadLine;
using test::SerialQueryLine;
using test::SimBoard;
using test::SimDir;
using test::WriteLine;

const std::string kClosingLine = "02 81 00 fe 9a 00";

// The sample image with `changes` (register -> value) made to it.
ConfigImage Changed(const std::map<int, int>& changes)
{
    ConfigImage image = test::SampleImage();
    for (const auto& [reg, value] : changes)
        image[static_cast<std::size_t>(reg)] = static_cast<std::uint8_t>(value);
    return image;
}

// Passes every report on to the board; only what comes back is changed: a failed write of
// one register, or a read that shows a register as it was before it was written.
class FaultyAnswers final : public HidLibrary {
public:
    explicit FaultyAnswers(HidLibrary& lib) : lib_(lib) {}
    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        return lib_.Open(productId, handle, unit);
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        const int reg = report[3];
        const bool write = report[1] == WriteRegisterReport(1, 0)[1] && reg != 254;
        const std::int32_t result = lib_.Exchange(handle, report, answer);
        if (write && reg == failWriteOf)
            return -1;
        if (!write && staleAfterWrite.contains(reg) && result == 0)
            answer[4] = static_cast<std::uint8_t>(answer[4] ^ 1);
        return result;
    }
    void Close(DeviceHandle& handle) override { lib_.Close(handle); }
    std::optional<std::int32_t> LastError() override { return lib_.LastError(); }

    int failWriteOf = 0;
    std::set<int> staleAfterWrite;  // registers whose reads show the bit 0 flipped

private:
    HidLibrary& lib_;
};

class Apply : public ::testing::Test {
protected:
    void SetUp() override { dir.Activate(); }

    test::ToolRun Run(const std::vector<std::string>& args) { return test::RunInProcess(*lib, args); }
    std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }

    void PutBoard(int unit, const std::string& serial, const ConfigImage& image, std::optional<int> failAt = {})
    {
        SimBoard board = SimBoard::WithSerial(serial);
        board.registers = test::RegistersOf(image);
        board.failAtRegister = failAt;
        dir.WriteBoard(unit, board);
    }

    ConfigImage BoardImage(int unit) const
    {
        const auto registers = dir.Registers(unit);
        ConfigImage image{};
        image[0] = kImageTag;
        for (std::size_t r = 1; r <= 93; ++r)
            image[r] = static_cast<std::uint8_t>(registers[r]);
        return image;
    }

    // The file `name` holding `image`.
    std::string File(const std::string& name, const ConfigImage& image)
    {
        test::WriteBytes(PathOf(name), test::Encoded(image));
        return PathOf(name);
    }

    SimDir dir;
    std::unique_ptr<HidLibrary> lib = MakeLinkedHidLibrary();
};

// open, the serial query, reads of 1..93, then for `written` (ascending, from `image`): the
// writes, the closing report and the reads back; close.
std::vector<std::string> ApplyLog(const std::vector<int>& written, const ConfigImage& image, bool querySerial = true)
{
    std::vector<std::string> lines{"open"};
    if (querySerial)
        lines.push_back(SerialQueryLine());
    for (int r = 1; r <= 93; ++r)
        lines.push_back(ReadLine(r));
    for (const int r : written)
        lines.push_back(WriteLine(r, image[static_cast<std::size_t>(r)]));
    if (!written.empty())
        lines.push_back(kClosingLine);
    for (const int r : written)
        lines.push_back(ReadLine(r));
    lines.push_back("close");
    return lines;
}

// --- what reaches the board --------------------------------------------------

struct ApplyCase {
    const char* name;
    std::map<int, int> fileChanges;  // the file: the board's image with these registers changed
    bool check;
    std::vector<int> expectedRegisters;
    std::string verdict;  // stdout, "%" standing for the file's path
    friend void PrintTo(const ApplyCase& row, std::ostream* out) { *out << row.name; }
};

class ApplyWrites : public Apply, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyWrites, OnlyTheRegistersThatDifferAscendingThenClosesAndReadsThemBack)
{
    const ApplyCase& row = GetParam();
    PutBoard(1, "0123", test::SampleImage());
    const ConfigImage wanted = Changed(row.fileChanges);
    const std::string path = File("game.VPE", wanted);
    std::vector<std::string> args{"apply", path};
    if (row.check)
        args.push_back("--check");
    const auto run = Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    std::string verdict = row.verdict;
    verdict.replace(verdict.find('%'), 1, path);
    EXPECT_EQ(run.out, verdict);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.LogLines(1), ApplyLog(row.check ? std::vector<int>{} : row.expectedRegisters, wanted));
    EXPECT_EQ(BoardImage(1), row.check ? test::SampleImage() : wanted);
}

INSTANTIATE_TEST_SUITE_P(
    , ApplyWrites,
    ::testing::Values(ApplyCase{"matching", {}, false, {}, "unchanged: board 1236 (unit 1) already holds %\n"},
                      ApplyCase{"three_differ",
                                {{93, 7}, {2, 0x1F}, {40, 0}},
                                false,
                                {2, 40, 93},
                                "wrote 3 registers: board 1236 (unit 1) now holds %\n"},
                      ApplyCase{"first_and_last_held",
                                {{1, 3}, {93, 1}},
                                false,
                                {1, 93},
                                "wrote 2 registers: board 1236 (unit 1) now holds %\n"},
                      ApplyCase{"one", {{50, 9}}, false, {50}, "wrote 1 register: board 1236 (unit 1) now holds %\n"},
                      ApplyCase{"check_writes_nothing",
                                {{93, 7}, {2, 0x1F}},
                                true,
                                {2, 93},
                                "would write 2 registers: board 1236 (unit 1) does not hold %\n"},
                      ApplyCase{"check_matching", {}, true, {}, "unchanged: board 1236 (unit 1) already holds %\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Apply, ATextFormFileWithLabelsIsAppliedAsItsImage)
{
    PutBoard(1, "1", DefaultImage());
    EntryLabels labels;
    labels[0] = "P1 Up";
    test::WriteText(PathOf("sf2.json"), ExportConfigText(test::SampleImage(), labels));
    const auto run = Run({"apply", PathOf("sf2.json"), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(BoardImage(1), test::SampleImage());
    EXPECT_EQ(dir.LogLines(1), ApplyLog(DifferingRegisters(DefaultImage(), test::SampleImage()), test::SampleImage()));
}

TEST_F(Apply, BoardBySerialIsTheOnlyOneWritten)
{
    PutBoard(1, "0123", DefaultImage());
    PutBoard(2, "1234", DefaultImage());
    const ConfigImage wanted = Changed({{5, 1}});
    const auto run = Run({"apply", File("in.VPE", wanted), "--board", "12340"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> probe{"open", SerialQueryLine(), "close"};
    EXPECT_EQ(dir.LogLines(1), probe);
    std::vector<std::string> unit2 = probe;
    for (const auto& line : ApplyLog(DifferingRegisters(DefaultImage(), wanted), wanted, false))
        unit2.push_back(line);
    EXPECT_EQ(dir.LogLines(2), unit2);
    EXPECT_EQ(BoardImage(1), DefaultImage());
    EXPECT_EQ(BoardImage(2), wanted);
}

TEST_F(Apply, DiffPrintsTheBoardsValueToTheFilesBeforeTheVerdict)
{
    PutBoard(1, "1", test::SampleImage());
    const ConfigImage wanted = Changed({{93, test::SampleImage()[93] ^ kReverseX}});
    const std::string path = File("in.VPE", wanted);
    const auto run = Run({"apply", path, "--diff", "--check"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::string expected;
    for (const auto& difference : DiffImages(test::SampleImage(), wanted))
        expected += difference.Text() + "\n";
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(run.out, expected + "would write 1 register: board 11 (unit 1) does not hold " + path + "\n");
}

// --- failures ----------------------------------------------------------------

TEST_F(Apply, AReadBackThatDiffersExitsThreeNamingWhat)
{
    PutBoard(1, "1", DefaultImage());
    const ConfigImage wanted = Changed({{3, 4}, {93, 0}});
    FaultyAnswers faulty(*lib);
    faulty.staleAfterWrite = {3};
    const auto run = test::RunInProcess(faulty, {"apply", File("in.VPE", wanted), "--json"});
    EXPECT_EQ(run.code, 3);
    const auto registers = DifferingRegisters(DefaultImage(), wanted);
    EXPECT_EQ(dir.LogLines(1), ApplyLog(registers, wanted));
    EXPECT_NE(run.err.find("verify failed"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"verified\":false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"error\":\"verify failed"), std::string::npos) << run.out;
}

struct ApplyFailure {
    const char* name;
    std::optional<int> simFailAt;  // the simulated board fails this register's reports
    int failWriteOf;  // the write of this register fails after reaching the board
    std::string message;
    std::vector<std::string> logTail;  // the log's last lines, before "close"
    friend void PrintTo(const ApplyFailure& row, std::ostream* out) { *out << row.name; }
};

class ApplyFailures : public Apply, public ::testing::WithParamInterface<ApplyFailure> {};

// The file differs from the board at registers 2, 40 and 93.
TEST_P(ApplyFailures, SayWhatTheBoardHoldsAndExitOne)
{
    const ApplyFailure& row = GetParam();
    PutBoard(1, "1", DefaultImage(), row.simFailAt);
    const ConfigImage wanted = [] {
        ConfigImage image = DefaultImage();
        image[2] = 4;
        image[40] = 5;
        image[93] = 1;
        return image;
    }();
    FaultyAnswers faulty(*lib);
    faulty.failWriteOf = row.failWriteOf;
    const auto run = test::RunInProcess(faulty, {"apply", File("in.VPE", wanted)});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmorpe-tool apply: " + row.message + "\n");
    const auto log = dir.LogLines(1);
    ASSERT_GE(log.size(), row.logTail.size() + 1);
    EXPECT_EQ(log.back(), "close");
    EXPECT_EQ(std::vector<std::string>(log.end() - 1 - static_cast<std::ptrdiff_t>(row.logTail.size()), log.end() - 1),
              row.logTail);
    EXPECT_EQ(dir.PairingFault(1), "");
}

INSTANTIATE_TEST_SUITE_P(
    , ApplyFailures,
    ::testing::Values(
        ApplyFailure{"read_fails",
                     40,
                     0,
                     "device I/O error while reading the board; nothing was written",
                     {ReadLine(39), ReadLine(40, true)}},
        ApplyFailure{"first_write_fails",
                     {},
                     2,
                     "device I/O error before any register changed: the board still holds its previous configuration",
                     {ReadLine(93), WriteLine(2, 4)}},
        ApplyFailure{"second_write_fails",
                     {},
                     40,
                     "device I/O error after 1 of 3 registers changed: the board holds a mix of the old and the new "
                     "configuration; apply again",
                     {WriteLine(2, 4), WriteLine(40, 5)}},
        ApplyFailure{"closing_report_fails",
                     254,
                     0,
                     "device I/O error on the closing report: all 3 registers were written, but the board was not "
                     "told that the write ended; apply again",
                     {WriteLine(93, 1), kClosingLine + " fail"}}),
    [](const auto& test) { return std::string(test.param.name); });

// --- JSON --------------------------------------------------------------------

// `text` as a JSON string holds it: Windows' backslashes doubled.
std::string InJsonString(const std::string& text)
{
    std::string quoted;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

struct JsonCase {
    const char* name;
    std::map<int, int> fileChanges;
    std::vector<std::string> extraArgs;
    std::string expected;  // "%" stands for the file's path
    friend void PrintTo(const JsonCase& row, std::ostream* out) { *out << row.name; }
};

class ApplyJson : public Apply, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(ApplyJson, PrintsExactlyOneObject)
{
    PutBoard(1, "1001", test::SampleImage());
    const std::string path = File("in.VPE", Changed(GetParam().fileChanges));
    std::vector<std::string> args{"apply", path, "--json"};
    args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());
    const auto run = Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    std::string expected = GetParam().expected;
    expected.replace(expected.find('%'), 1, InJsonString(path));
    EXPECT_EQ(run.out, expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    , ApplyJson,
    ::testing::Values(
        JsonCase{"unchanged",
                 {},
                 {},
                 R"({"changed":false,"unit":1,"serial":"10012","config":"%","registers":[],"verified":true,)"
                 R"("check":false,"written":0})"},
        JsonCase{"written",
                 {{4, 1}, {3, 2}},
                 {},
                 R"({"changed":true,"unit":1,"serial":"10012","config":"%","registers":[3,4],"verified":true,)"
                 R"("check":false,"written":2})"},
        JsonCase{"check",
                 {{4, 1}},
                 {"--check"},
                 R"({"changed":true,"unit":1,"serial":"10012","config":"%","registers":[4],"verified":false,)"
                 R"("check":true,"written":0})"},
        JsonCase{"check_diff",
                 {{93, test::SampleImage()[kOptionsOffset] & ~kReverseX}},
                 {"--check", "--diff"},
                 R"({"changed":true,"unit":1,"serial":"10012","config":"%","registers":[93],"verified":false,)"
                 R"("check":true,"written":0,"differences":[)"
                 R"({"item":"Reverse X Axis","board":"on","file":"off"}]})"}),
    [](const auto& test) { return std::string(test.param.name); });

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;  // "%" in one stands for the simulated board folder
    bool board;
    int code;
    std::string expected;
    friend void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }
};

class ApplyJsonErrors : public Apply, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ApplyJsonErrors, PrintOnlyTheErrorObjectWithTheExitStatus)
{
    if (GetParam().board)
        PutBoard(1, "1", DefaultImage());
    File("in.VPE", test::SampleImage());
    std::vector<std::string> args{"apply", "--json"};
    for (std::string arg : GetParam().args) {
        if (const auto at = arg.find('%'); at != std::string::npos)
            arg.replace(at, 1, dir.Path().string());
        args.push_back(arg);
    }
    const auto run = Run(args);
    EXPECT_EQ(run.code, GetParam().code) << run.err;
    std::string expected = GetParam().expected;
    if (const auto at = expected.find('%'); at != std::string::npos)
        expected.replace(at, 1, InJsonString(dir.Path().string()));
    EXPECT_EQ(run.out, expected + "\n");
    EXPECT_NE(run.err, "");
    if (GetParam().board) {
        EXPECT_EQ(dir.LogLines(1), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ApplyJsonErrors,
    ::testing::Values(
        ErrorCase{"unknown_option", {"%/in.VPE", "--bogus"}, true, 2, R"({"error":"unknown option '--bogus'"})"},
        ErrorCase{"no_config", {}, true, 2, R"~({"error":"missing CONFIG (or --profiles DIR --system S)"})~"},
        ErrorCase{"config_and_profiles",
                  {"%/in.VPE", "--profiles", "%", "--system", "mame"},
                  true,
                  2,
                  R"({"error":"give CONFIG or --profiles, not both"})"},
        ErrorCase{"system_with_slash",
                  {"--profiles", "%", "--system", "../mame"},
                  true,
                  2,
                  R"({"error":"refusing system name '../mame': it must be a plain name, without '/', '\\', a leading )"
                  R"('.' or control characters"})"},
        ErrorCase{"no_profile",
                  {"--profiles", "%/none", "--system", "mame", "--game", "/roms/sf2.zip"},
                  true,
                  1,
                  R"({"error":"no profile for mame (game sf2) in %/none"})"},
        ErrorCase{"no_board", {"%/in.VPE"}, false, 1, R"({"error":"no board found"})"},
        ErrorCase{"missing_file", {"%/gone.VPE"}, true, 1, R"({"error":"%/gone.VPE does not exist"})"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- list --json -------------------------------------------------------------

TEST_F(Apply, ListJsonIsAnArrayOfUnitsAndSerials)
{
    dir.WriteBoard(1, SimBoard::WithSerial("0123"));
    SimBoard silent = SimBoard::WithSerial("0456");
    silent.failSerialQuery = true;
    dir.WriteBoard(3, silent);
    SimBoard refused = SimBoard::WithSerial("7");
    refused.failOpen = true;
    refused.failOpenAs = "no_permission";
    dir.WriteBoard(4, refused);
    const auto run = Run({"list", "--json"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, R"([{"unit":1,"serial":"1236"},)"
                       R"({"unit":3,"serial":null,"reason":"it did not answer the serial-number query"},)"
                       R"({"unit":4,"serial":null,"reason":"no permission to open it"}])"
                       "\n");
    dir.RemoveBoard(4);
    dir.RemoveBoard(1);
    dir.RemoveBoard(3);
    EXPECT_EQ(Run({"list", "--json"}).out, "[]\n");
}

}  // namespace
}  // namespace vpe
