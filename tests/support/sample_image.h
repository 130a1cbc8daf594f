// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "core/config_image.h"

namespace vpe::test {

// A configuration unlike the default one wherever an image can differ, so that a misplaced
// byte shows: every key distinct (one of them a mouse button), every option set, AUX flags of
// every value, and input flags 0 or 8..15, which the editor's boxes show as they are (a
// repeating input carries no modifiers). A loader and a board take it as it is.
inline ConfigImage SampleImage()
{
    ConfigImage image = DefaultImage();
    for (int e = 0; e < kEntryCount; ++e) {
        const bool input = e < kInputCount;
        image[FlagsOffset(e)] = static_cast<std::uint8_t>(input ? (e % 3 == 0 ? 0 : 8 + e % 8) : e % 16);
        image[KeyOffset(e)] = static_cast<std::uint8_t>(4 + e * 5);
    }
    image[KeyOffset(5)] = 232;  // the left mouse button
    image[kOptionsOffset] = kReverseX | kReverseY | kActiveHigh | kRotary5OnAux | kRelay8OnAux;
    return image;
}

}  // namespace vpe::test
