// SPDX-License-Identifier: MIT
#include "editor/document/row_flags.h"

#include "core/config_image.h"

namespace vpe::editor {

RowFlags DecodeFlags(std::uint8_t flags)
{
    int f = flags;
    RowFlags row{.repeat = true};
    if (f >= 8) {
        row.repeat = false;
        f -= 8;
    }
    if (f >= 4) {
        row.alt = true;
        f -= 4;
    }
    if (f >= 2) {
        row.shift = true;
        f -= 2;
    }
    if (f >= 1)
        row.ctrl = true;
    return row;
}

std::uint8_t EncodeFlags(const RowFlags& row)
{
    return static_cast<std::uint8_t>((row.ctrl ? vpe::kCtrl : 0) | (row.shift ? vpe::kShift : 0) |
                                     (row.alt ? vpe::kAlt : 0) | (row.repeat ? 0 : vpe::kNoRepeat));
}

}  // namespace vpe::editor
