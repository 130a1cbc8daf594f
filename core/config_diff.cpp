// SPDX-License-Identifier: MIT
#include "core/config_diff.h"

#include "core/config_describe.h"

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
        differences.push_back({ConfigDifference::Kind::Entry, e, EntryName(e), DescribeAssignment(left[f], left[k]),
                               DescribeAssignment(right[f], right[k])});
    }
    const std::uint8_t a = left[kOptionsOffset];
    const std::uint8_t b = right[kOptionsOffset];
    for (int i = 0; i < kOptionCount; ++i) {
        if (((a ^ b) >> i) & 1)
            differences.push_back({ConfigDifference::Kind::Option, i,
                                   std::string(kBoardOptions[static_cast<std::size_t>(i)].caption),
                                   DescribeOption(a, i), DescribeOption(b, i)});
    }
    if ((a ^ b) & ~kKnownOptionBits) {
        const auto extra = [](std::uint8_t v) { return HexByte(v & ~kKnownOptionBits & 0xFF); };
        differences.push_back({ConfigDifference::Kind::ExtraOptionBits, 0, "Extra option bits", extra(a), extra(b)});
    }
    return differences;
}

}  // namespace vpe
