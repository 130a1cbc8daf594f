// SPDX-License-Identifier: MIT
#include "core/config_image.h"

namespace vpe {

ConfigImage DefaultImage()
{
    ConfigImage image{};
    image[0] = kImageTag;
    for (int e = 0; e < kEntryCount; ++e) {
        image[FlagsOffset(e)] = kNoRepeat;
        image[KeyOffset(e)] = 0;
    }
    image[kOptionsOffset] = 0;
    return image;
}

std::uint8_t RegisterValue(const ConfigImage& image, int reg)
{
    return reg >= kFirstRegister && reg < kLastRegister ? image[static_cast<std::size_t>(reg)] : 0;
}

const char* EntryName(int entry)
{
    static constexpr const char* kLabels[kEntryCount] = {
        "Input1",    "Input2",    "Input3",    "Input4",    "Input5",    "Input6",    "Input7",    "Input8",
        "Input9",    "Input10",   "Input11",   "Input12",   "Input13",   "Input14",   "Input15",   "Input16",
        "Input17",   "Input18",   "Input19",   "Input20",   "Input21",   "Input22",   "Input23",   "Input24",
        "Input25",   "Input26",   "Input27",   "Input28",   "Input29",   "Input30",   "Input31",   "Input32",
        "Input33",   "Input34",   "Input35",   "Input36",   "Rotary 1A", "Rotary 1B", "Rotary 2A", "Rotary 2B",
        "Rotary 3A", "Rotary 3B", "Rotary 4A", "Rotary 4B", "Rotary 5A", "Rotary 5B"};
    return entry >= 0 && entry < kEntryCount ? kLabels[entry] : "";
}

}  // namespace vpe
