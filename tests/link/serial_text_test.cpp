// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/units.h"

namespace vpe {
namespace {

struct TextCase {
    SerialBytes bytes;
    const char* text;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SerialText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SerialText, IsTheCharactersWithoutLeadingZerosThenTheDigitSum)
{
    EXPECT_EQ(SerialNumberText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Serials, SerialText,
                         ::testing::Values(TextCase{{0, 0, 0, 0}, "0"}, TextCase{{'0', '0', '0', '0'}, "00"},
                                           TextCase{{'1', '2', 0, 0}, "123"}, TextCase{{'A', '1', 0, 0}, "A11"},
                                           TextCase{{'0', '1', '2', '3'}, "1236"},
                                           TextCase{{'1', '2', '3', '4'}, "12340"},
                                           TextCase{{'9', '9', '9', '9'}, "99996"},  // sum 36: last digit only
                                           TextCase{{'0', '0', '0', '7'}, "77"},  // zeros go, one character stays
                                           TextCase{{'1', 0, '5', '5'}, "11"},  // nothing after the first zero
                                           TextCase{{'0', 'A', '0', 0}, "A00"},  // only leading zeros go
                                           TextCase{{0xE9, '3', 0, 0},
                                                    "\xE9"
                                                    "33"}),  // any single-byte character
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// A library whose serial query writes a partial answer and then reports failure.
class PartialAnswer final : public HidLibrary {
public:
    std::int32_t Open(std::int32_t, DeviceHandle&, int) override { return 0; }
    std::int32_t Exchange(DeviceHandle&, const Report& report, std::span<std::uint8_t> answer) override
    {
        lastReport = report;
        answerSize = answer.size();
        std::memset(answer.data(), '7', answer.size());
        return result;
    }
    void Close(DeviceHandle&) override {}
    std::optional<std::int32_t> LastError() override { return std::nullopt; }

    std::int32_t result = 0;
    Report lastReport{};
    std::size_t answerSize = 0;
};

TEST(ReadSerialNumber, SendsTheQueryWithA33ByteAnswerAndTakesBytes0To3)
{
    PartialAnswer lib;
    DeviceHandle handle{};
    EXPECT_EQ(ReadSerialNumber(lib, handle), (SerialBytes{'7', '7', '7', '7'}));
    EXPECT_EQ(lib.lastReport, (Report{2, 0x84, 0, 0, 0, 0}));
    EXPECT_EQ(lib.answerSize, 33u);
}

TEST(ReadSerialNumber, FailedQueryGivesZerosAndText0)
{
    PartialAnswer lib;
    lib.result = 1;
    DeviceHandle handle{};
    const SerialBytes serial = ReadSerialNumber(lib, handle);
    EXPECT_EQ(serial, (SerialBytes{0, 0, 0, 0}));
    EXPECT_EQ(SerialNumberText(serial), "0");
}

}  // namespace
}  // namespace vpe
