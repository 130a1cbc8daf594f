// SPDX-License-Identifier: MIT
#include "core/scan_codes.h"

#include <array>
#include <utility>

namespace vpe {
namespace {

struct ScanCode {
    int evdev;
    int keyCode;
};

// Every key of the on-screen keyboard and the three mouse buttons, by evdev code.
// clang-format off
constexpr std::array<ScanCode, 107> kScanCodes{{
    {1, 41},    {2, 30},    {3, 31},    {4, 32},    {5, 33},    {6, 34},    {7, 35},
    {8, 36},    {9, 37},    {10, 38},   {11, 39},   {12, 45},   {13, 46},   {14, 42},
    {15, 43},   {16, 20},   {17, 26},   {18, 8},    {19, 21},   {20, 23},   {21, 28},
    {22, 24},   {23, 12},   {24, 18},   {25, 19},   {26, 47},   {27, 48},   {28, 40},
    {29, 224},  {30, 4},    {31, 22},   {32, 7},    {33, 9},    {34, 10},   {35, 11},
    {36, 13},   {37, 14},   {38, 15},   {39, 51},   {40, 52},   {41, 53},   {42, 225},
    {43, 49},   {44, 29},   {45, 27},   {46, 6},    {47, 25},   {48, 5},    {49, 17},
    {50, 16},   {51, 54},   {52, 55},   {53, 56},   {54, 229},  {55, 85},   {56, 226},
    {57, 44},   {58, 57},   {59, 58},   {60, 59},   {61, 60},   {62, 61},   {63, 62},
    {64, 63},   {65, 64},   {66, 65},   {67, 66},   {68, 67},   {69, 83},   {70, 71},
    {71, 95},   {72, 96},   {73, 97},   {74, 86},   {75, 92},   {76, 93},   {77, 94},
    {78, 87},   {79, 89},   {80, 90},   {81, 91},   {82, 98},   {83, 99},   {87, 68},
    {88, 69},   {96, 88},   {97, 228},  {98, 84},   {99, 70},   {100, 230}, {102, 74},
    {103, 82},  {104, 75},  {105, 80},  {106, 79},  {107, 77},  {108, 81},  {109, 78},
    {110, 73},  {111, 76},  {119, 72},  {125, 227}, {126, 231}, {127, 101},
    // BTN_LEFT, BTN_RIGHT, BTN_MIDDLE
    {0x110, 232}, {0x111, 234}, {0x112, 233},
}};
// clang-format on

constexpr int kLargestEvdev = 0x112;

constexpr std::array<short, kLargestEvdev + 1> BuildKeyCodes()
{
    std::array<short, kLargestEvdev + 1> codes{};
    for (auto& code : codes)
        code = -1;
    for (const ScanCode& scan : kScanCodes)
        codes[static_cast<std::size_t>(scan.evdev)] = static_cast<short>(scan.keyCode);
    return codes;
}
constexpr std::array<short, kLargestEvdev + 1> kKeyCodes = BuildKeyCodes();

constexpr std::array<short, 256> BuildEvdevCodes()
{
    std::array<short, 256> evdev{};
    for (auto& code : evdev)
        code = -1;
    for (const ScanCode& scan : kScanCodes)
        evdev[static_cast<std::size_t>(scan.keyCode)] = static_cast<short>(scan.evdev);
    return evdev;
}
constexpr std::array<short, 256> kEvdevCodes = BuildEvdevCodes();

}  // namespace

std::optional<int> KeyCodeForEvdev(int evdevCode)
{
    if (evdevCode < 0 || evdevCode > kLargestEvdev || kKeyCodes[static_cast<std::size_t>(evdevCode)] < 0)
        return std::nullopt;
    return kKeyCodes[static_cast<std::size_t>(evdevCode)];
}

std::optional<int> EvdevForKeyCode(int keyCode)
{
    if (keyCode < 0 || keyCode > 255 || kEvdevCodes[static_cast<std::size_t>(keyCode)] < 0)
        return std::nullopt;
    return kEvdevCodes[static_cast<std::size_t>(keyCode)];
}

}  // namespace vpe
