// SPDX-License-Identifier: MIT
#include "core/wiring_sheet.h"

#include "core/config_describe.h"

namespace vpe {
namespace {

bool InUse(const ConfigImage& image, const EntryLabels& labels, int entry)
{
    if (!labels[static_cast<std::size_t>(entry)].empty())
        return true;
    if (image[KeyOffset(entry)] == 0)
        return false;
    return entry < kInputCount || (image[kOptionsOffset] & kRotary5OnAux) != 0;
}

// "Input3, Input5-Input9": runs of unused entries within the inputs or within the rotary entries.
std::string CompactList(const std::vector<int>& entries)
{
    std::string text;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t last = i;
        while (last + 1 < entries.size() && entries[last + 1] == entries[last] + 1 &&
               (entries[last + 1] < kInputCount) == (entries[i] < kInputCount))
            ++last;
        if (!text.empty())
            text += ", ";
        text += EntryName(entries[i]);
        if (last > i)
            text += std::string(last > i + 1 ? "\u2013" : ", ") + EntryName(entries[last]);
        i = last + 1;
    }
    return text;
}

}  // namespace

WiringSheet MakeWiringSheet(const ConfigImage& image, const EntryLabels& labels, std::string_view file,
                            std::string_view date, bool changedSinceSaved)
{
    WiringSheet sheet;
    sheet.title = "VELMOR-PE wiring sheet";
    if (file.empty())
        sheet.file = "(unsaved)";
    else
        sheet.file = std::string(file) + (changedSinceSaved ? " (changed since saved)" : "");
    sheet.date = date;
    std::vector<int> unused;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        if (!InUse(image, labels, entry)) {
            unused.push_back(entry);
            continue;
        }
        const std::uint8_t flags = image[FlagsOffset(entry)];
        const std::uint8_t key = image[KeyOffset(entry)];
        sheet.rows.push_back({EntryName(entry), labels[static_cast<std::size_t>(entry)],
                              key == 0 ? "Not Used" : DisplayKeyName(key),
                              (flags & (kCtrl | kShift | kAlt)) != 0 ? DescribeModifiers(flags) : std::string(),
                              (flags & kNoRepeat) != 0 ? "no" : "yes"});
    }
    sheet.unused = CompactList(unused);
    for (int option = 0; option < kOptionCount; ++option)
        sheet.options.emplace_back(kBoardOptions[static_cast<std::size_t>(option)].caption,
                                   DescribeOption(image[kOptionsOffset], option));
    return sheet;
}

}  // namespace vpe
