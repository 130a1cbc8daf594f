// SPDX-License-Identifier: MIT
#include "tool/config_diff.h"

#include <cstdio>

#include "tool/config_describe.h"

namespace vpe {

std::string ConfigDifference::Text() const { return item + ": " + left + " -> " + right; }

std::vector<ConfigDifference> DiffImages(const ConfigImage& left, const ConfigImage& right)
{
    std::vector<ConfigDifference> differences;
    for (int e = 0; e < kEntryCount; ++e) {
        const std::size_t f = FlagsOffset(e);
        const std::size_t k = KeyOffset(e);
        if (left[f] == right[f] && left[k] == right[k])
            continue;
        differences.push_back({ConfigDifference::Kind::Entry, e, EntryLabel(e),
                               DescribeAssignment(left[f], left[k]),
                               DescribeAssignment(right[f], right[k])});
    }
    const std::uint8_t a = left[kOptionsOffset];
    const std::uint8_t b = right[kOptionsOffset];
    for (int i = 0; i < 5; ++i) {
        if (((a ^ b) >> i) & 1)
            differences.push_back({ConfigDifference::Kind::Option, i, kOptionNames[i],
                                   DescribeOption(a, i), DescribeOption(b, i)});
    }
    if ((a ^ b) & ~kKnownOptionBits) {
        auto hex = [](std::uint8_t v) {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02X", v & ~kKnownOptionBits & 0xFF);
            return std::string(text);
        };
        differences.push_back({ConfigDifference::Kind::ExtraOptionBits, 0, "Extra option bits",
                               hex(a), hex(b)});
    }
    return differences;
}

}  // namespace vpe
