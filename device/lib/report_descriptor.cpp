// SPDX-License-Identifier: MIT
#include "device/lib/report_descriptor.h"

#include <algorithm>
#include <map>

namespace vpe::lib {
namespace {

// Item prefixes with their size bits masked off.
constexpr std::uint8_t kOutput = 0x90;
constexpr std::uint8_t kReportSize = 0x74;
constexpr std::uint8_t kReportId = 0x84;
constexpr std::uint8_t kReportCount = 0x94;
constexpr std::uint8_t kPush = 0xa4;
constexpr std::uint8_t kPop = 0xb4;
constexpr std::uint8_t kLongItem = 0xfe;
constexpr std::size_t kMaxPushes = 16;

struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

}  // namespace

bool HidReportLayout::TakesBoardReports() const
{
    const std::uint8_t id = numbered ? 2 : 0;
    const std::size_t size = numbered ? 5 : 6;
    return std::any_of(outputs.begin(), outputs.end(), [&](const auto& output) {
        return output.first == id && (output.second == size || (padded && output.second > size));
    });
}

HidReportLayout ParseReportDescriptor(std::span<const std::uint8_t> descriptor)
{
    HidReportLayout layout;
    std::map<std::uint8_t, std::uint64_t> outputBits;
    Globals globals;
    std::vector<Globals> stack;
    std::size_t at = 0;
    while (at < descriptor.size()) {
        const std::uint8_t prefix = descriptor[at];
        if (prefix == kLongItem) {
            if (at + 1 >= descriptor.size())
                break;
            at += 3 + std::size_t{descriptor[at + 1]};
            continue;
        }
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + 1 + size > descriptor.size())
            break;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint32_t{descriptor[at + 1 + i]} << (8 * i);
        at += 1 + size;

        switch (prefix & 0xfc) {
        case kReportSize:
            globals.reportSize = value;
            break;
        case kReportCount:
            globals.reportCount = value;
            break;
        case kReportId:
            globals.reportId = static_cast<std::uint8_t>(value);
            layout.numbered = true;
            break;
        case kPush:
            if (stack.size() < kMaxPushes)
                stack.push_back(globals);
            break;
        case kPop:
            if (!stack.empty()) {
                globals = stack.back();
                stack.pop_back();
            }
            break;
        case kOutput:
            outputBits[globals.reportId] += std::uint64_t{globals.reportSize} * globals.reportCount;
            break;
        default:
            break;
        }
    }
    for (const auto& [id, bits] : outputBits)
        layout.outputs.emplace_back(id, static_cast<std::size_t>((bits + 7) / 8));
    return layout;
}

}  // namespace vpe::lib
