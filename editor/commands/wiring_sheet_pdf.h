// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include "core/wiring_sheet.h"

class QTextDocument;

namespace vpe::editor {

// The sheet as HTML for Qt's rich text: the layout both the PDF and a preview use.
QString WiringSheetHtml(const WiringSheet& sheet);

// Lays the sheet out in `document` on pages of `bodySize` (a page less its running header): the
// table's heading row repeats on every page, and the options start a page rather than break.
void LayOutWiringSheet(QTextDocument& document, const WiringSheet& sheet, const QSizeF& bodySize);

// The sheet as a PDF on A4, or on Letter where the locale measures in inches, every page headed
// by the file name, the date and the page number; made in memory so that it is written as every
// user file is.
QByteArray WiringSheetPdf(const WiringSheet& sheet);

}  // namespace vpe::editor
