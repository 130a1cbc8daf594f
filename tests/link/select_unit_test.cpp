// SPDX-License-Identifier: MIT
#include "device/units.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/recording_library.h"
#include "support/sim_fixture.h"

namespace vpe {
namespace {

using test::RecordingLibrary;
using test::SerialQueryLine;
using test::SimBoard;
using test::SimDir;

// Stands in for frmMultiUnits: notes what it was asked to show and picks `pick`.
class FakeChooser final : public UnitChooser {
public:
    explicit FakeChooser(int pickUnit) : pick(pickUnit) {}
    void ProcessEvents() override { ++events; }
    void ShowDetecting() override { ++detecting; }
    int Choose(const std::array<std::string, kMaxUnits>& unitTexts, int foundCount, UnitUse) override
    {
        ++chosen;
        texts = unitTexts;
        found = foundCount;
        return pick;
    }

    int pick;
    int events = 0;
    int detecting = 0;
    int chosen = 0;
    std::array<std::string, kMaxUnits> texts;
    int found = 0;
};

class UnitSelection : public ::testing::Test {
protected:
    void SetUp() override { sim.Activate(); }

    void Plug(int unit, std::string_view serial) { sim.WriteBoard(unit, SimBoard::WithSerial(serial)); }

    // Every successful open is closed before the next open, on the board and in the calls.
    void ExpectOpensPairedWithCloses() const
    {
        for (int unit = 1; unit <= 4; ++unit)
            EXPECT_EQ(sim.PairingFault(unit), "");
        int openUnits = 0;
        for (const std::string& call : recorder.calls) {
            if (call.starts_with("open") && !call.ends_with("fail")) {
                EXPECT_EQ(++openUnits, 1) << "a second unit opened while one was open";
            }
            if (call.starts_with("close"))
                --openUnits;
        }
        EXPECT_EQ(openUnits, 0);
    }

    SimDir sim;
    std::unique_ptr<HidLibrary> linked = MakeLinkedHidLibrary();
    RecordingLibrary recorder{*linked};
};

TEST_F(UnitSelection, OneBoardIsUnit1WithoutAskingAnything)
{
    Plug(1, "0123");
    FakeChooser chooser(3);
    EXPECT_EQ(SelectUnit(recorder, kProductId, chooser, UnitUse::Read), 1);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"open 2 fail"});
    EXPECT_EQ(chooser.detecting, 0);
    EXPECT_EQ(chooser.chosen, 0);
    EXPECT_TRUE(sim.LogLines(1).empty());
}

struct Scenario {
    const char* name;
    std::map<int, SimBoard> boards;
    std::array<std::string, kMaxUnits> texts;
    int found;
    std::vector<std::string> calls;
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

SimBoard Serial(std::string_view text) { return SimBoard::WithSerial(text); }

SimBoard FailingOpen()
{
    SimBoard board = Serial("9999");
    board.failOpen = true;
    return board;
}

SimBoard FailingQuery()
{
    SimBoard board = Serial("4321");
    board.failSerialQuery = true;
    return board;
}

class Probing : public UnitSelection, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Probing, OffersEveryFoundUnitWithItsSerialText)
{
    const Scenario& s = GetParam();
    for (const auto& [unit, board] : s.boards)
        sim.WriteBoard(unit, board);
    FakeChooser chooser(2);

    EXPECT_EQ(SelectUnit(recorder, kProductId, chooser, UnitUse::Read), 2);
    EXPECT_EQ(chooser.detecting, 1);
    EXPECT_EQ(chooser.chosen, 1);
    EXPECT_GE(chooser.events, 1);
    EXPECT_EQ(chooser.texts, s.texts);
    EXPECT_EQ(chooser.found, s.found);
    EXPECT_EQ(recorder.calls, s.calls);
    ExpectOpensPairedWithCloses();
    for (const auto& [unit, board] : s.boards) {
        const std::vector<std::string> probed{"open", SerialQueryLine(board.failSerialQuery), "close"};
        const bool opened = std::find(s.calls.begin(), s.calls.end(), "open " + std::to_string(unit)) != s.calls.end();
        EXPECT_EQ(sim.LogLines(unit), opened ? probed : std::vector<std::string>{}) << "unit " << unit;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Probing,
    ::testing::Values(Scenario{"TwoBoards",
                               {{1, Serial("0123")}, {2, Serial("1234")}},
                               {"1236", "12340", "", ""},
                               2,
                               {"open 2", "write 2", "close 2", "open 1", "write 1", "close 1", "open 3 fail"}},
                      Scenario{"Units124Without3",
                               {{1, Serial("0123")}, {2, Serial("1234")}, {4, Serial("5555")}},
                               {"1236", "12340", "", ""},
                               2,
                               {"open 2", "write 2", "close 2", "open 1", "write 1", "close 1", "open 3 fail"}},
                      Scenario{"FourBoards",
                               {{1, Serial("0123")}, {2, Serial("1234")}, {3, Serial("12")}, {4, Serial("A1")}},
                               {"1236", "12340", "123", "A11"},
                               4,
                               {"open 2", "write 2", "close 2", "open 1", "write 1", "close 1", "open 3", "write 3",
                                "close 3", "open 4", "write 4", "close 4"}},
                      Scenario{"ThreeBoards",
                               {{1, Serial("0123")}, {2, Serial("1234")}, {3, Serial("0000")}},
                               {"1236", "12340", "00", ""},
                               3,
                               {"open 2", "write 2", "close 2", "open 1", "write 1", "close 1", "open 3", "write 3",
                                "close 3", "open 4 fail"}},
                      Scenario{"Unit1DoesNotOpen",
                               {{1, FailingOpen()}, {2, Serial("1234")}},
                               {"", "12340", "", ""},
                               2,
                               {"open 2", "write 2", "close 2", "open 1 fail", "open 3 fail"}},
                      Scenario{"FailedSerialQuery",
                               {{1, Serial("0123")}, {2, FailingQuery()}},
                               {"1236", "0", "", ""},
                               2,
                               {"open 2", "write 2 fail", "close 2", "open 1", "write 1", "close 1", "open 3 fail"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UnitSelection, ReturnsWhicheverUnitTheUserPicks)
{
    Plug(1, "0123");
    Plug(2, "1234");
    for (int pick = 1; pick <= 2; ++pick) {
        FakeChooser chooser(pick);
        EXPECT_EQ(SelectUnit(recorder, kProductId, chooser, UnitUse::Read), pick);
    }
}

class FindBySerial : public UnitSelection {
protected:
    void SetUp() override
    {
        UnitSelection::SetUp();
        Plug(1, "0123");
        Plug(2, "1234");
    }
};

TEST_F(FindBySerial, FindsTheUnitWhoseTextMatches)
{
    EXPECT_EQ(FindUnitBySerial(recorder, kProductId, "12340"), 2);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"open 1", "write 1", "close 1", "open 2", "write 2", "close 2"}));
    ExpectOpensPairedWithCloses();
}

TEST_F(FindBySerial, ProbesAllFourUnitsBeforeGivingUp)
{
    for (const char* text : {"1234", "0123", "123", ""}) {
        recorder.calls.clear();
        EXPECT_EQ(FindUnitBySerial(recorder, kProductId, text), std::nullopt) << text;
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"open 1", "write 1", "close 1", "open 2", "write 2",
                                                            "close 2", "open 3 fail", "open 4 fail"}));
    }
    ExpectOpensPairedWithCloses();
}

TEST_F(FindBySerial, SkipsUnitsThatDoNotOpen)
{
    SimBoard board = Serial("0123");
    board.failOpen = true;
    sim.WriteBoard(1, board);
    EXPECT_EQ(FindUnitBySerial(recorder, kProductId, "1236"), std::nullopt);
    EXPECT_EQ(FindUnitBySerial(recorder, kProductId, "12340"), 2);
}

}  // namespace
}  // namespace vpe
