// SPDX-License-Identifier: MIT
#include "keydialog/key_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/key_codes.h"

namespace vpe {
namespace {

// One row per dialog key, in dialog key index order: X, Y, W, H in grid units.
// clang-format off
constexpr std::array<GridPlace, kDialogKeyCount> kKeyPlaces{{
    {0, 0, 1, 1},  //   0 Esc
    {2, 0, 1, 1},  //   1 F1
    {3, 0, 1, 1},  //   2 F2
    {4, 0, 1, 1},  //   3 F3
    {5, 0, 1, 1},  //   4 F4
    {6.5, 0, 1, 1},  //   5 F5
    {7.5, 0, 1, 1},  //   6 F6
    {8.5, 0, 1, 1},  //   7 F7
    {9.5, 0, 1, 1},  //   8 F8
    {11, 0, 1, 1},  //   9 F9
    {12, 0, 1, 1},  //  10 F10
    {13, 0, 1, 1},  //  11 F11
    {14, 0, 1, 1},  //  12 F12
    {15.5, 0, 1, 1},  //  13 PScr
    {16.5, 0, 1, 1},  //  14 SL
    {17.5, 0, 1, 1},  //  15 Pau
    {0, 1.5, 1, 1},  //  16 ~`
    {1, 1.5, 1, 1},  //  17 !1
    {2, 1.5, 1, 1},  //  18 @2
    {3, 1.5, 1, 1},  //  19 #3
    {4, 1.5, 1, 1},  //  20 $4
    {5, 1.5, 1, 1},  //  21 %5
    {6, 1.5, 1, 1},  //  22 ^6
    {7, 1.5, 1, 1},  //  23 &&7
    {8, 1.5, 1, 1},  //  24 *8
    {9, 1.5, 1, 1},  //  25 (9
    {10, 1.5, 1, 1},  //  26 )0
    {11, 1.5, 1, 1},  //  27 _-
    {12, 1.5, 1, 1},  //  28 +=
    {13, 1.5, 2, 1},  //  29 Bksp
    {15.5, 1.5, 1, 1},  //  30 Ins
    {16.5, 1.5, 1, 1},  //  31 Home
    {17.5, 1.5, 1, 1},  //  32 PgUp
    {19, 1.5, 1, 1},  //  33 Num
    {20, 1.5, 1, 1},  //  34 keypad /
    {21, 1.5, 1, 1},  //  35 keypad *
    {22, 1.5, 1, 1},  //  36 keypad -
    {0, 2.5, 1.5, 1},  //  37 Tab
    {1.5, 2.5, 1, 1},  //  38 Q
    {2.5, 2.5, 1, 1},  //  39 W
    {3.5, 2.5, 1, 1},  //  40 E
    {4.5, 2.5, 1, 1},  //  41 R
    {5.5, 2.5, 1, 1},  //  42 T
    {6.5, 2.5, 1, 1},  //  43 Y
    {7.5, 2.5, 1, 1},  //  44 U
    {8.5, 2.5, 1, 1},  //  45 I
    {9.5, 2.5, 1, 1},  //  46 O
    {10.5, 2.5, 1, 1},  //  47 P
    {11.5, 2.5, 1, 1},  //  48 {[
    {12.5, 2.5, 1, 1},  //  49 }]
    {13.5, 2.5, 1.5, 1},  //  50 bar and backslash
    {15.5, 2.5, 1, 1},  //  51 Del
    {16.5, 2.5, 1, 1},  //  52 End
    {17.5, 2.5, 1, 1},  //  53 PgDn
    {19, 2.5, 1, 1},  //  54 keypad 7
    {20, 2.5, 1, 1},  //  55 keypad 8
    {21, 2.5, 1, 1},  //  56 keypad 9
    {22, 2.5, 1, 2},  //  57 keypad +
    {0, 3.5, 2, 1},  //  58 Caps
    {2, 3.5, 1, 1},  //  59 A
    {3, 3.5, 1, 1},  //  60 S
    {4, 3.5, 1, 1},  //  61 D
    {5, 3.5, 1, 1},  //  62 F
    {6, 3.5, 1, 1},  //  63 G
    {7, 3.5, 1, 1},  //  64 H
    {8, 3.5, 1, 1},  //  65 J
    {9, 3.5, 1, 1},  //  66 K
    {10, 3.5, 1, 1},  //  67 L
    {11, 3.5, 1, 1},  //  68 :;
    {12, 3.5, 1, 1},  //  69 " '
    {13, 3.5, 2, 1},  //  70 Enter
    {19, 3.5, 1, 1},  //  71 keypad 4
    {20, 3.5, 1, 1},  //  72 keypad 5
    {21, 3.5, 1, 1},  //  73 keypad 6
    {0, 4.5, 2.5, 1},  //  74 LShift
    {2.5, 4.5, 1, 1},  //  75 Z
    {3.5, 4.5, 1, 1},  //  76 X
    {4.5, 4.5, 1, 1},  //  77 C
    {5.5, 4.5, 1, 1},  //  78 V
    {6.5, 4.5, 1, 1},  //  79 B
    {7.5, 4.5, 1, 1},  //  80 N
    {8.5, 4.5, 1, 1},  //  81 M
    {9.5, 4.5, 1, 1},  //  82 <,
    {10.5, 4.5, 1, 1},  //  83 >.
    {11.5, 4.5, 1, 1},  //  84 ?/
    {12.5, 4.5, 2.5, 1},  //  85 RShift
    {16.5, 4.5, 1, 1},  //  86 Up
    {19, 4.5, 1, 1},  //  87 keypad 1
    {20, 4.5, 1, 1},  //  88 keypad 2
    {21, 4.5, 1, 1},  //  89 keypad 3
    {22, 4.5, 1, 2},  //  90 keypad Ent
    {0, 5.5, 1.25, 1},  //  91 LCtrl
    {1.25, 5.5, 1.25, 1},  //  92 LWin
    {2.5, 5.5, 1.25, 1},  //  93 LAlt
    {3.75, 5.5, 6.25, 1},  //  94 Space
    {10, 5.5, 1.25, 1},  //  95 RAlt
    {11.25, 5.5, 1.25, 1},  //  96 RWin
    {12.5, 5.5, 1.25, 1},  //  97 Apps
    {13.75, 5.5, 1.25, 1},  //  98 RCtrl
    {15.5, 5.5, 1, 1},  //  99 Left
    {16.5, 5.5, 1, 1},  // 100 Down
    {17.5, 5.5, 1, 1},  // 101 Rght
    {19, 5.5, 2, 1},  // 102 keypad 0
    {21, 5.5, 1, 1},  // 103 keypad .
    {24, 2, 1, 2},  // 104 mouse L
    {25, 2, 1, 2},  // 105 mouse M
    {26, 2, 1, 2},  // 106 mouse R
    {5, 7, 5, 1},  // 107 Not Used
    {17, 7, 5, 1},  // 108 Cancel
}};
// clang-format on

constexpr double kColumnUnits = kGridColumns;
constexpr double kRowUnits = kGridRows;

}  // namespace

const GridPlace& KeyPlaceAt(int index)
{
    if (index < 0 || index >= static_cast<int>(kKeyPlaces.size())) {
        return kKeyPlaces.back();
    }
    return kKeyPlaces[static_cast<std::size_t>(index)];
}

PixelRect ToPixels(const GridPlace& place, int clientWidth, int clientHeight)
{
    const double u = clientWidth / kColumnUnits;
    const double v = clientHeight / kRowUnits;
    const int left = static_cast<int>(std::lround(place.x * u));
    const int top = static_cast<int>(std::lround(place.y * v));
    const int right = static_cast<int>(std::lround((place.x + place.w) * u));
    const int bottom = static_cast<int>(std::lround((place.y + place.h) * v));
    return {left, top, right - left, bottom - top};
}

PixelRect KeyboardArea(int clientWidth, int clientHeight)
{
    // An eighth of a grid unit, never less than two pixels: room for the key's bevel.
    const double unit = std::min(clientWidth / kColumnUnits, clientHeight / kRowUnits);
    const int margin = std::max(2, static_cast<int>(std::lround(unit / 8)));
    return {margin, margin, std::max(0, clientWidth - 2 * margin), std::max(0, clientHeight - 2 * margin)};
}

PixelRect ToPixelsIn(const GridPlace& place, const PixelRect& area)
{
    PixelRect rect = ToPixels(place, area.width, area.height);
    rect.left += area.left;
    rect.top += area.top;
    return rect;
}

std::optional<double> KeyTextPointSize(int index, std::string_view caption, double keyWidthPx, double clientWidth,
                                       double clientHeight)
{
    if (caption.empty()) {
        return std::nullopt;
    }
    // The label's computed size, not its placed one: keys placed before the label use it too.
    const double labelHeight = clientHeight / kRowUnits;
    const double labelWidth = clientWidth * kLabelPlace.w / kColumnUnits;
    if (labelWidth <= 0) {
        return 1.0;
    }
    const auto n = static_cast<double>(caption.size());
    double size = 1.5 * (labelHeight / labelWidth) * (keyWidthPx / n);
    if (caption == "Space") {
        size = size / 1.5 * 1.3;
    } else if (caption.size() >= 3) {
        size *= 1.5;
    }
    if (index == kKeypadZeroIndex) {
        size /= 2;
    }
    // Rounded to single precision, as a font size is stored.
    return std::max(1.0, static_cast<double>(static_cast<float>(size)));
}

std::optional<double> KeyTextPointSize(int index, std::string_view caption, double clientWidth, double clientHeight)
{
    const double keyWidthPx = KeyPlaceAt(index).w * clientWidth / kColumnUnits;
    return KeyTextPointSize(index, caption, keyWidthPx, clientWidth, clientHeight);
}

PixelRect DialogOuterRect(const PixelRect& screen)
{
    const int width = screen.width;
    const int height = static_cast<int>(std::lround(width * kRowUnits / kColumnUnits));
    const int top = screen.top + static_cast<int>(std::lround(screen.height / 2.0 - height / 2.0));
    return {screen.left, top, width, height};
}

MouseOutline MouseOutlineFor(int clientWidth, int clientHeight)
{
    const PixelRect label = ToPixels(kLabelPlace, clientWidth, clientHeight);
    const PixelRect firstMouseKey = ToPixels(KeyPlaceAt(kFirstMouseKeyIndex), clientWidth, clientHeight);
    const double r = std::max(0, label.width - 4);
    return {label.left + label.width / 2.0, static_cast<double>(firstMouseKey.Bottom()), r / 2, r};
}

int NeighbourKey(int index, KeyDirection direction)
{
    const GridPlace& from = KeyPlaceAt(index);
    const bool across = direction == KeyDirection::Left || direction == KeyDirection::Right;
    int best = index;
    double bestGap = 0;
    double bestOffset = 0;
    for (int i = 0; i < kDialogKeyCount; ++i) {
        const GridPlace& to = KeyPlaceAt(i);
        const bool inLine =
            across ? to.y < from.y + from.h && from.y < to.y + to.h : to.x < from.x + from.w && from.x < to.x + to.w;
        if (i == index || !inLine)
            continue;
        double gap = 0;
        switch (direction) {
        case KeyDirection::Left:
            gap = from.x - (to.x + to.w);
            break;
        case KeyDirection::Right:
            gap = to.x - (from.x + from.w);
            break;
        case KeyDirection::Up:
            gap = from.y - (to.y + to.h);
            break;
        case KeyDirection::Down:
            gap = to.y - (from.y + from.h);
            break;
        }
        if (gap < 0)
            continue;
        const double offset = across ? std::abs((to.y + to.h / 2) - (from.y + from.h / 2))
                                     : std::abs((to.x + to.w / 2) - (from.x + from.w / 2));
        if (best == index || gap < bestGap || (gap == bestGap && offset < bestOffset)) {
            best = i;
            bestGap = gap;
            bestOffset = offset;
        }
    }
    return best;
}

}  // namespace vpe
