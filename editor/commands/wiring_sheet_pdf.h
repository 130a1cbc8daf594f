// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

#include "core/wiring_sheet.h"

namespace vpe::editor {

// The sheet as HTML for Qt's rich text: the layout both the PDF and a preview use.
QString WiringSheetHtml(const WiringSheet& sheet);

// Writes the sheet as a PDF on A4, or on Letter where the locale measures in inches.
// The file is replaced only once the whole PDF was written. Returns the reason on failure.
std::optional<QString> WriteWiringSheetPdf(const WiringSheet& sheet, const QString& path);

}  // namespace vpe::editor
