// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "editor/document/row_flags.h"

namespace vpe::editor {

// What Copy takes of a row and Paste gives another: its key and its four boxes, not its label.
struct RowSettings {
    RowFlags flags;
    std::uint8_t key = 0;
    friend bool operator==(const RowSettings&, const RowSettings&) = default;
};

// The clipboard's type for a copied row; other programs get RowText as plain text beside it.
inline constexpr char kRowMimeType[] = "application/x-velmorpe-row";

// "VELMORPE row 1 62": the flags byte and the key code.
QByteArray EncodeRow(const RowSettings& row);
// The row EncodeRow gave; nothing for any other bytes.
std::optional<RowSettings> DecodeRow(const QByteArray& bytes);

// "Control+Shift+F5, repeats": what a copied row holds, in words.
QString RowText(const RowSettings& row);

}  // namespace vpe::editor
