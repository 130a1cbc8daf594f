// SPDX-License-Identifier: MIT
#include "editor/commands/wiring_sheet_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace vpe::editor {
namespace {

QString Html(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

QPageSize PaperForLocale()
{
    const QLocale::MeasurementSystem system = QLocale().measurementSystem();
    return QPageSize(system == QLocale::MetricSystem ? QPageSize::A4 : QPageSize::Letter);
}

QFont HeaderFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    font.setPointSizeF(8);
    return font;
}

// The options heading: the sheet's only third-level heading.
QTextBlock OptionsHeading(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 3)
            return block;
    return {};
}

QTextTable* LastTable(const QTextDocument& document)
{
    QTextTable* last = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            last = table;
    return last;
}

int PageAt(double y, double pageHeight) { return static_cast<int>(y / pageHeight); }

}  // namespace

QString WiringSheetHtml(const WiringSheet& sheet)
{
    QString html =
        QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 10pt;\">"
                       "<h2>%1</h2><p>%2 &#8212; %3</p>")
            .arg(Html(sheet.title), Html(sheet.file), Html(sheet.date));
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\""
        " style=\"border-collapse: collapse; border-color: #808080;\">"
        "<thead><tr style=\"background-color: #e8e8e8;\"><th align=\"left\">Input</th><th align=\"left\">Wired to</th>"
        "<th align=\"left\">Key</th><th align=\"left\">Modifiers</th><th align=\"left\">Repeat</th></tr></thead>");
    for (const WiringSheet::Row& row : sheet.rows)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(Html(row.entry), Html(row.label), Html(row.key), Html(row.modifiers), Html(row.repeat));
    html += QStringLiteral("</table>");
    if (sheet.rows.empty())
        html += QStringLiteral("<p>No input sends a key.</p>");
    if (!sheet.unused.empty())
        html += QStringLiteral("<p><b>Not used:</b> %1</p>").arg(Html(sheet.unused));
    html += QStringLiteral("<h3>Options</h3><table cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto& [caption, state] : sheet.options)
        html += QStringLiteral("<tr><td style=\"padding-right: 16px;\">%1</td><td>%2</td></tr>")
                    .arg(Html(caption), Html(state));
    html += QStringLiteral("</table></body></html>");
    return html;
}

void LayOutWiringSheet(QTextDocument& document, const WiringSheet& sheet, const QSizeF& bodySize)
{
    document.setDocumentMargin(0);
    document.setPageSize(bodySize);
    document.setHtml(WiringSheetHtml(sheet));
    const QTextBlock heading = OptionsHeading(document);
    QTextTable* options = LastTable(document);
    if (!heading.isValid() || options == nullptr)
        return;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const double top = layout->blockBoundingRect(heading).top();
    const double bottom = layout->frameBoundingRect(options).bottom();
    // Options that fit on no page at all break wherever they must.
    if (PageAt(top, bodySize.height()) == PageAt(bottom - 1, bodySize.height()) || bottom - top > bodySize.height())
        return;
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(heading).mergeBlockFormat(breakBefore);
}

QByteArray WiringSheetPdf(const WiringSheet& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QString::fromStdString(sheet.title + " - " + sheet.file));
        pdf.setCreator(QStringLiteral("VELMORPE"));
        pdf.setPageLayout(
            QPageLayout(PaperForLocale(), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        const QFont headerFont(HeaderFont(), &pdf);
        const double headerHeight = 2 * QFontMetricsF(headerFont, &pdf).height();
        QTextDocument document;
        document.documentLayout()->setPaintDevice(&pdf);
        const QSizeF body(page.width(), page.height() - headerHeight);
        LayOutWiringSheet(document, sheet, body);
        const int pages = document.pageCount();
        const QString heading = QString::fromStdString(sheet.file + " \u2014 " + sheet.date);
        for (int index = 0; index < pages; ++index) {
            if (index > 0)
                pdf.newPage();
            painter.setFont(headerFont);
            painter.setPen(Qt::darkGray);
            const QRectF line(0, 0, page.width(), headerHeight / 2);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, heading);
            painter.drawText(line, Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));
            painter.save();
            painter.translate(0, headerHeight - index * body.height());
            document.drawContents(&painter, QRectF(QPointF(0, index * body.height()), body));
            painter.restore();
        }
    }  // the PDF is complete once its writer is gone
    return bytes;
}

}  // namespace vpe::editor
