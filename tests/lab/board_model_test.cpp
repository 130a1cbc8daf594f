// SPDX-License-Identifier: MIT
// The emulated board's answers and faults, without a kernel.
#include <gtest/gtest.h>

#include "board_model.h"

namespace vpe::lab {
namespace {

using Inputs = std::vector<InputReport>;
constexpr auto kConfig = Interface::Configuration;
constexpr auto kKeys = Interface::Keyboard;

BoardSetup BoardWith(Framing framing, bool echo = true)
{
    BoardSetup setup;
    setup.framing = framing;
    setup.serial = {'1', '2', '3', 0};
    setup.registers[7] = 0x42;
    setup.echo = echo;
    return setup;
}

struct AnswerCase {
    const char* name;
    Framing framing;
    bool echo;
    Bytes report;
    Inputs expected;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class BoardAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(BoardAnswers, AnswerAsTheLibraryExpectsThem)
{
    const AnswerCase& c = GetParam();
    BoardModel board(BoardWith(c.framing, c.echo));
    EXPECT_EQ(board.Receive(c.report).inputs, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, BoardAnswers,
    ::testing::Values(AnswerCase{"read_echoes_with_the_value",
                                 Framing::Numbered,
                                 true,
                                 {2, 0x82, 0, 7, 0, 0},
                                 {{kConfig, {2, 0x82, 0, 7, 0x42, 0}}}},
                      AnswerCase{"write_echoes_the_report",
                                 Framing::Unnumbered,
                                 true,
                                 {2, 0x81, 0, 9, 5, 0},
                                 {{kConfig, {2, 0x81, 0, 9, 5, 0}}}},
                      AnswerCase{"plain_read_numbered_keeps_its_id",
                                 Framing::Numbered,
                                 false,
                                 {2, 0x82, 0, 7, 0, 0},
                                 {{kConfig, {2, 0, 0, 0, 0x42, 0}}}},
                      AnswerCase{"plain_read_unnumbered",
                                 Framing::Unnumbered,
                                 false,
                                 {2, 0x82, 0, 7, 0, 0},
                                 {{kConfig, {0, 0, 0, 0, 0x42, 0}}}},
                      AnswerCase{"serial_numbered_after_the_id",
                                 Framing::Numbered,
                                 true,
                                 {2, 0x84, 0, 0, 0, 0},
                                 {{kConfig, {2, '1', '2', '3', 0, 0}}}},
                      AnswerCase{"serial_unnumbered_first",
                                 Framing::Unnumbered,
                                 true,
                                 {2, 0x84, 0, 0, 0, 0},
                                 {{kConfig, {'1', '2', '3', 0, 0, 0}}}},
                      AnswerCase{"unknown_command_unanswered", Framing::Numbered, true, {2, 0x83, 0, 7, 0, 0}, {}},
                      AnswerCase{"other_report_id_unanswered", Framing::Numbered, true, {1, 0x82, 0, 7, 0, 0}, {}},
                      AnswerCase{"short_report_unanswered", Framing::Numbered, true, {2, 0x82, 0, 7}, {}}));

TEST(BoardModel, WrittenRegistersReadBack)
{
    BoardModel board(BoardWith(Framing::Numbered));
    board.Receive(Bytes{2, 0x81, 0, 93, 0x1f, 0});
    EXPECT_EQ(board.Registers()[93], 0x1f);
    EXPECT_EQ(board.Receive(Bytes{2, 0x82, 0, 93, 0, 0}).inputs, (Inputs{{kConfig, {2, 0x82, 0, 93, 0x1f, 0}}}));
    EXPECT_EQ(board.Received(), 2);
}

const Bytes kRead7{2, 0x82, 0, 7, 0, 0};
const Bytes kAnswer7{2, 0x82, 0, 7, 0x42, 0};
const Bytes kRead8{2, 0x82, 0, 8, 0, 0};
const Bytes kAnswer8{2, 0x82, 0, 8, 0, 0};

struct FaultCase {
    const char* name;
    Framing framing;
    Faults faults;
    std::vector<Reply> expected;  // replies to reads of registers 7, 8, 7, ...
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

Faults With(void (*set)(Faults&))
{
    Faults f;
    set(f);
    return f;
}

Reply Answered(Inputs inputs, int delayMs = 0)
{
    Reply r;
    r.inputs = std::move(inputs);
    r.delay = std::chrono::milliseconds(delayMs);
    return r;
}

Reply Refused()
{
    Reply r;
    r.refuse = true;
    return r;
}

Reply Unplugged()
{
    Reply r;
    r.unplug = true;
    return r;
}

class BoardFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BoardFaults, StrikeAtTheirReport)
{
    const FaultCase& c = GetParam();
    BoardSetup setup = BoardWith(c.framing);
    setup.faults = c.faults;
    BoardModel board(setup);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const Reply reply = board.Receive(i % 2 == 0 ? kRead7 : kRead8);
        const Reply& want = c.expected[i];
        SCOPED_TRACE("report " + std::to_string(i + 1));
        EXPECT_EQ(reply.inputs, want.inputs);
        EXPECT_EQ(reply.delay, want.delay);
        EXPECT_EQ(reply.refuse, want.refuse);
        EXPECT_EQ(reply.unplug, want.unplug);
    }
}

const Bytes kKeyDownNumbered{1, 0, 0, 4, 0, 0, 0, 0, 0};
const Bytes kKeyUpNumbered{1, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kKeyDown{0, 0, 4, 0, 0, 0, 0, 0};
const Bytes kKeyUp{0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kStray{2, 0x82, 0, 0xff, 0xee, 0};

INSTANTIATE_TEST_SUITE_P(
    Faults, BoardFaults,
    ::testing::Values(FaultCase{"unplug_leaves_the_report_unanswered",
                                Framing::Numbered,
                                With([](Faults& f) { f.unplugAfter = 2; }),
                                {Answered({{kConfig, kAnswer7}}), Unplugged()}},
                      FaultCase{"silent_after_answering",
                                Framing::Numbered,
                                With([](Faults& f) { f.silentAfter = 1; }),
                                {Answered({{kConfig, kAnswer7}}), Answered({}), Answered({})}},
                      FaultCase{"slow_answers",
                                Framing::Numbered,
                                With([](Faults& f) { f.answerDelay = std::chrono::milliseconds(30); }),
                                {Answered({{kConfig, kAnswer7}}, 30)}},
                      FaultCase{
                          "key_on_the_shared_interface",
                          Framing::Numbered,
                          With([](Faults& f) { f.keyPressAt = {2}; }),
                          {Answered({{kConfig, kAnswer7}}),
                           Answered({{kConfig, kKeyDownNumbered}, {kConfig, kAnswer8}, {kConfig, kKeyUpNumbered}})}},
                      FaultCase{"key_on_the_keyboard_interface",
                                Framing::Unnumbered,
                                With([](Faults& f) { f.keyPressAt = {1}; }),
                                {Answered({{kKeys, kKeyDown}, {kConfig, kAnswer7}, {kKeys, kKeyUp}})}},
                      FaultCase{"stale_answer_is_the_previous_one",
                                Framing::Numbered,
                                With([](Faults& f) {
                                    f.staleAt = {1, 2};
                                }),
                                {Answered({{kConfig, kStray}, {kConfig, kAnswer7}}),
                                 Answered({{kConfig, kAnswer7}, {kConfig, kAnswer8}})}},
                      FaultCase{"short_answer",
                                Framing::Numbered,
                                With([](Faults& f) { f.shortAt = {2}; }),
                                {Answered({{kConfig, kAnswer7}}), Answered({{kConfig, {2, 0x82, 0}}}),
                                 Answered({{kConfig, kAnswer7}})}},
                      FaultCase{"refused_report",
                                Framing::Numbered,
                                With([](Faults& f) { f.failAt = {1}; }),
                                {Refused(), Answered({{kConfig, kAnswer8}})}}));

}  // namespace
}  // namespace vpe::lab
