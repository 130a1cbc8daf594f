// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include "core/wiring_sheet.h"

namespace vpe::editor {

// The sheet as HTML for Qt's rich text: the layout both the PDF and a preview use.
QString WiringSheetHtml(const WiringSheet& sheet);

// The sheet as a PDF on A4, or on Letter where the locale measures in inches, made in memory
// so that it is written as every user file is.
QByteArray WiringSheetPdf(const WiringSheet& sheet);

}  // namespace vpe::editor
