// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace vpe {

// The on-screen keyboard is laid out on a grid of 27 columns by 8 rows of the client area.
inline constexpr int kGridColumns = 27;
inline constexpr int kGridRows = 8;

// Index of keypad "0", the one keypad key two columns wide.
inline constexpr int kKeypadZeroIndex = 102;
// The three mouse-button keys hang under the label at these indices.
inline constexpr int kFirstMouseKeyIndex = 104;
inline constexpr int kLastMouseKeyIndex = 106;

// A place in grid units: left X, top Y, width W, height H.
struct GridPlace {
    double x;
    double y;
    double w;
    double h;
};

struct PixelRect {
    int left;
    int top;
    int width;
    int height;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where dialog key `index` (0..108) sits on the grid; out-of-range indices give Cancel's place.
const GridPlace& KeyPlaceAt(int index);

// The "Mouse Buttons" label's place.
inline constexpr GridPlace kLabelPlace{24, 1, 3, 1};

// A grid place in client pixels. Edges are rounded, not sizes, so neighbouring keys meet
// without gaps and keys that end on the same column end on the same pixel.
PixelRect ToPixels(const GridPlace& place, int clientWidth, int clientHeight);

// Where the grid lies in a client area: inset on every side, so that no key, the right mouse
// button's least of all, runs into the window's frame.
PixelRect KeyboardArea(int clientWidth, int clientHeight);

// A grid place in client pixels when the grid fills `area`.
PixelRect ToPixelsIn(const GridPlace& place, const PixelRect& area);

// Point size of the caption of key `index` whose width is `keyWidthPx` pixels, in a client
// area of `clientWidth` x `clientHeight`. An empty caption (the key is held down) has no
// size of its own: the caller keeps the previous one. Never below 1 point.
std::optional<double> KeyTextPointSize(int index, std::string_view caption, double keyWidthPx, double clientWidth,
                                       double clientHeight);

// Same, with the key's width taken from its grid place.
std::optional<double> KeyTextPointSize(int index, std::string_view caption, double clientWidth, double clientHeight);

// The dialog's outer frame on a screen whose available area is given: as wide as the
// screen, 8/27 of that high, at the left edge, centred vertically.
PixelRect DialogOuterRect(const PixelRect& screen);

// The mouse outline: the lower half of an ellipse centred under the label's middle at the
// bottom of the first mouse key; horizontal radius rx, vertical radius ry = 2 rx.
struct MouseOutline {
    double centreX;
    double centreY;
    double radiusX;
    double radiusY;
};
MouseOutline MouseOutlineFor(int clientWidth, int clientHeight);

// Where an arrow key moves the focus from dialog key `index`: to the nearest key that way
// among those sharing a row (left, right) or a column (up, down) with it, the one most in
// line on a tie; `index` itself when none does.
enum class KeyDirection { Left, Right, Up, Down };
int NeighbourKey(int index, KeyDirection direction);

}  // namespace vpe
