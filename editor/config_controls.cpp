// SPDX-License-Identifier: MIT
// Conversion between the controls and the byte forms of the configuration.
#include <QCheckBox>

#include "editor/form1.h"
#include "editor/key_button.h"
#include "editor/row_flags.h"

namespace {

RowFlags BoxesOf(const GridRow& row)
{
    return {.repeat = row.repeat->isChecked(),
            .ctrl = row.ctrl->isChecked(),
            .shift = row.shift->isChecked(),
            .alt = row.alt->isChecked()};
}

}  // namespace

vpe::ConfigImage Form1::BuildConfigImage() const
{
    vpe::ConfigImage image{};
    image[0] = vpe::kImageTag;
    for (int e = 0; e < vpe::kEntryCount; ++e) {
        const GridRow& row = e < vpe::kInputCount ? InputRow(e) : AuxRow(e - vpe::kInputCount);
        image[vpe::FlagsOffset(e)] = EncodeFlags(BoxesOf(row));
        image[vpe::KeyOffset(e)] = row.key->KeyCode();
    }
    image[vpe::kOptionsOffset] = static_cast<std::uint8_t>(
        (Check1()->isChecked() ? vpe::kReverseX : 0) | (Check2()->isChecked() ? vpe::kReverseY : 0) |
        (Check3()->isChecked() ? vpe::kActiveHigh : 0) | (Check4()->isChecked() ? vpe::kRotary5OnAux : 0) |
        (Check5()->isChecked() ? vpe::kRelay8OnAux : 0));
    return image;
}

// Boxes are set in the order Control, Shift, Alt, Repeat, each through its own reaction, so
// the interlock settles an input row exactly as a user's clicks would.
void Form1::ApplyEntry(const GridRow& row, std::uint8_t flags, std::uint8_t code)
{
    const RowFlags decoded = DecodeFlags(flags);
    row.ctrl->setChecked(decoded.ctrl);
    row.shift->setChecked(decoded.shift);
    row.alt->setChecked(decoded.alt);
    row.repeat->setChecked(decoded.repeat);
    row.key->SetKey(code);
}

void Form1::ApplyConfigImage(const vpe::ConfigImage& image)
{
    for (int e = 0; e < vpe::kEntryCount; ++e) {
        const GridRow& row = e < vpe::kInputCount ? InputRow(e) : AuxRow(e - vpe::kInputCount);
        ApplyEntry(row, image[vpe::FlagsOffset(e)], image[vpe::KeyOffset(e)]);
    }
    const std::uint8_t options = image[vpe::kOptionsOffset];
    Check1()->setChecked((options & vpe::kReverseX) != 0);
    Check2()->setChecked((options & vpe::kReverseY) != 0);
    Check3()->setChecked((options & vpe::kActiveHigh) != 0);
    Check4()->setChecked((options & vpe::kRotary5OnAux) != 0);
    Check5()->setChecked((options & vpe::kRelay8OnAux) != 0);
    emit configurationReplaced();
}

void Form1::ApplyEarlierFormat(const vpe::EarlierFormat& earlier)
{
    for (int e = 0; e < vpe::kInputCount; ++e) {
        const auto i = static_cast<std::size_t>(e);
        ApplyEntry(InputRow(e), earlier.flags[i], earlier.keys[i]);
    }
    // Values above 3 leave both reverse boxes as they were.
    if (earlier.reverse <= 3) {
        Check1()->setChecked((earlier.reverse & 1) != 0);
        Check2()->setChecked((earlier.reverse & 2) != 0);
    }
    Check3()->setChecked(false);
    Check4()->setChecked(false);
    Check5()->setChecked(false);
    emit configurationReplaced();
}
