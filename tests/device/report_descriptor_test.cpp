// SPDX-License-Identifier: MIT
// Reading which reports an interface takes from its HID report descriptor.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device/lib/report_descriptor.h"

namespace vpe::lib {
namespace {

using Outputs = std::vector<std::pair<std::uint8_t, std::size_t>>;

struct DescriptorCase {
    const char* name;
    std::vector<std::uint8_t> descriptor;
    bool numbered;
    Outputs outputs;
    bool takesBoardReports;
};
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class ReportDescriptor : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(ReportDescriptor, GivesTheOutputReports)
{
    const DescriptorCase& c = GetParam();
    const HidReportLayout layout = ParseReportDescriptor(c.descriptor);
    EXPECT_EQ(layout.numbered, c.numbered);
    EXPECT_EQ(layout.outputs, c.outputs);
    EXPECT_EQ(layout.TakesBoardReports(), c.takesBoardReports);
}

INSTANTIATE_TEST_SUITE_P(
    , ReportDescriptor,
    ::testing::Values(
        // The boot keyboard every board shows: its only output is the one-byte LED report.
        DescriptorCase{"BootKeyboard",
                       {0x05, 0x01, 0x09, 0x06, 0xa1, 0x01, 0x05, 0x07, 0x19, 0xe0, 0x29, 0xe7, 0x15, 0x00, 0x25, 0x01,
                        0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
                        0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
                        0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xc0},
                       false,
                       {{0, 1}},
                       false},
        DescriptorCase{"NumberedConfigurationReports",
                       {0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x85, 0x02, 0x75, 0x08, 0x95, 0x05,
                        0x09, 0x01, 0x91, 0x02, 0x85, 0x03, 0x95, 0x20, 0x09, 0x01, 0x81, 0x02, 0xc0},
                       true,
                       {{2, 5}},
                       true},
        DescriptorCase{"UnnumberedSixByteReports",
                       {0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x75, 0x08, 0x95, 0x06,
                        0x09, 0x01, 0x91, 0x02, 0x95, 0x06, 0x09, 0x01, 0x81, 0x02, 0xc0},
                       false,
                       {{0, 6}},
                       true},
        DescriptorCase{"SixBytesUnderAnIdAreSevenOnTheWire",
                       {0x85, 0x02, 0x75, 0x08, 0x95, 0x06, 0x91, 0x02},
                       true,
                       {{2, 6}},
                       false},
        DescriptorCase{"ItemsOfOneReportAddUp",
                       {0x85, 0x02, 0x75, 0x08, 0x95, 0x02, 0x91, 0x02, 0x95, 0x03, 0x91, 0x02},
                       true,
                       {{2, 5}},
                       true},
        DescriptorCase{"PopRestoresTheSizes",
                       {0x85, 0x02, 0x75, 0x08, 0x95, 0x05, 0xa4, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xb4, 0x91, 0x02},
                       true,
                       {{2, 5}},
                       true},
        DescriptorCase{"LongItemIsSkippedWhole",
                       {0xfe, 0x02, 0xaa, 0x85, 0x02, 0x75, 0x08, 0x95, 0x06, 0x91, 0x02},
                       false,
                       {{0, 6}},
                       true},
        DescriptorCase{"TruncatedItemEndsTheDescriptor",
                       {0x85, 0x02, 0x75, 0x08, 0x95, 0x05, 0x91, 0x02, 0x95},
                       true,
                       {{2, 5}},
                       true},
        DescriptorCase{"Empty", {}, false, {}, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace vpe::lib
