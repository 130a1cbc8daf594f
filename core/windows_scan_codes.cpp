// SPDX-License-Identifier: MIT
#include "core/windows_scan_codes.h"

#include <array>

namespace vpe {
namespace {

struct ScanCode {
    int scan;
    int keyCode;
};

constexpr int kE0 = kWindowsExtendedKey;

// Every key of the on-screen keyboard, by the code Windows reports. Windows gives Num Lock the
// extended flag and Pause none (the keyboard's own codes are the other way round).
// clang-format off
constexpr std::array<ScanCode, 104> kScanCodes{{
    {0x01, 41},       {0x02, 30},       {0x03, 31},       {0x04, 32},       {0x05, 33},
    {0x06, 34},       {0x07, 35},       {0x08, 36},       {0x09, 37},       {0x0A, 38},
    {0x0B, 39},       {0x0C, 45},       {0x0D, 46},       {0x0E, 42},       {0x0F, 43},
    {0x10, 20},       {0x11, 26},       {0x12, 8},        {0x13, 21},       {0x14, 23},
    {0x15, 28},       {0x16, 24},       {0x17, 12},       {0x18, 18},       {0x19, 19},
    {0x1A, 47},       {0x1B, 48},       {0x1C, 40},       {0x1D, 224},      {0x1E, 4},
    {0x1F, 22},       {0x20, 7},        {0x21, 9},        {0x22, 10},       {0x23, 11},
    {0x24, 13},       {0x25, 14},       {0x26, 15},       {0x27, 51},       {0x28, 52},
    {0x29, 53},       {0x2A, 225},      {0x2B, 49},       {0x2C, 29},       {0x2D, 27},
    {0x2E, 6},        {0x2F, 25},       {0x30, 5},        {0x31, 17},       {0x32, 16},
    {0x33, 54},       {0x34, 55},       {0x35, 56},       {0x36, 229},      {0x37, 85},
    {0x38, 226},      {0x39, 44},       {0x3A, 57},       {0x3B, 58},       {0x3C, 59},
    {0x3D, 60},       {0x3E, 61},       {0x3F, 62},       {0x40, 63},       {0x41, 64},
    {0x42, 65},       {0x43, 66},       {0x44, 67},       {0x45, 72},       {0x46, 71},
    {0x47, 95},       {0x48, 96},       {0x49, 97},       {0x4A, 86},       {0x4B, 92},
    {0x4C, 93},       {0x4D, 94},       {0x4E, 87},       {0x4F, 89},       {0x50, 90},
    {0x51, 91},       {0x52, 98},       {0x53, 99},       {0x57, 68},       {0x58, 69},
    {kE0 | 0x1C, 88}, {kE0 | 0x1D, 228}, {kE0 | 0x35, 84}, {kE0 | 0x37, 70}, {kE0 | 0x38, 230},
    {kE0 | 0x45, 83}, {kE0 | 0x47, 74}, {kE0 | 0x48, 82}, {kE0 | 0x49, 75}, {kE0 | 0x4B, 80},
    {kE0 | 0x4D, 79}, {kE0 | 0x4F, 77}, {kE0 | 0x50, 81}, {kE0 | 0x51, 78}, {kE0 | 0x52, 73},
    {kE0 | 0x53, 76}, {kE0 | 0x5B, 227}, {kE0 | 0x5C, 231}, {kE0 | 0x5D, 101},
}};
// clang-format on

// The same two keys pressed with a modifier: Alt+Print Screen reports SysRq, Control+Pause
// reports Break. The board sends them that way when an input carries those modifiers.
constexpr std::array<ScanCode, 2> kModifiedScanCodes{{{0x54, 70}, {kE0 | 0x46, 72}}};

constexpr int kScanCodeCount = 0x200;

constexpr std::array<short, kScanCodeCount> BuildKeyCodes()
{
    std::array<short, kScanCodeCount> codes{};
    for (auto& code : codes)
        code = -1;
    for (const ScanCode& scan : kScanCodes)
        codes[static_cast<std::size_t>(scan.scan)] = static_cast<short>(scan.keyCode);
    for (const ScanCode& scan : kModifiedScanCodes)
        codes[static_cast<std::size_t>(scan.scan)] = static_cast<short>(scan.keyCode);
    return codes;
}
constexpr std::array<short, kScanCodeCount> kKeyCodes = BuildKeyCodes();

constexpr std::array<short, 256> BuildScanCodes()
{
    std::array<short, 256> scans{};
    for (auto& scan : scans)
        scan = -1;
    for (const ScanCode& scan : kScanCodes)
        scans[static_cast<std::size_t>(scan.keyCode)] = static_cast<short>(scan.scan);
    return scans;
}
constexpr std::array<short, 256> kWindowsScanCodes = BuildScanCodes();

}  // namespace

std::optional<int> KeyCodeForWindowsScanCode(int scanCode)
{
    if (scanCode < 0 || scanCode >= kScanCodeCount || kKeyCodes[static_cast<std::size_t>(scanCode)] < 0)
        return std::nullopt;
    return kKeyCodes[static_cast<std::size_t>(scanCode)];
}

std::optional<int> WindowsScanCodeForKeyCode(int keyCode)
{
    if (keyCode < 0 || keyCode > 255 || kWindowsScanCodes[static_cast<std::size_t>(keyCode)] < 0)
        return std::nullopt;
    return kWindowsScanCodes[static_cast<std::size_t>(keyCode)];
}

}  // namespace vpe
