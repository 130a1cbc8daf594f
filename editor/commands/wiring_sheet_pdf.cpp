// SPDX-License-Identifier: MIT
#include "editor/commands/wiring_sheet_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <vector>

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

QTextTable* FirstTable(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// How far the ink of a laid-out block reaches above its first line and below its last, in the
// layout's own units: marks stacked on a letter reach past the line the font's height gives.
// The document keeps no glyphs of its blocks, so the text is laid out again alike to see them.
struct Overhang {
    double above = 0;
    double below = 0;
};

Overhang InkBeyondLines(const QTextBlock& block, QPaintDevice* device)
{
    const QTextLayout* laidOut = block.layout();
    if (block.text().isEmpty() || laidOut == nullptr || laidOut->lineCount() == 0)
        return {};
    QTextLayout layout(block.text(), block.begin().fragment().charFormat().font(), device);
    layout.setTextOption(laidOut->textOption());
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(laidOut->lineAt(0).width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype index = 0; index < glyphs.size(); ++index)
            ink |= run.rawFont().pathForGlyph(glyphs.at(index)).boundingRect().translated(positions.at(index));
    }
    if (ink.isEmpty())
        return {};
    return {std::max(0.0, -ink.top()), std::max(0.0, ink.bottom() - y)};
}

// How many of the paint device's units a length in a text format stands for: the document
// layout scales lengths by the device's resolution over the screen's, as Qt takes the screen's.
double DeviceUnitsPerFormatUnit(const QPaintDevice& device)
{
    double screenDpi = 100;
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        screenDpi = 96;
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        screenDpi = std::round(screen->logicalDotsPerInchY());
    return device.logicalDpiY() / screenDpi;
}

// Each row of the entries' table padded above and below by what its label's ink needs beyond its
// lines, so that the marks stay inside their own cells, clear of the rows around.
void MakeRoomForInk(QTextDocument& document, QTextTable& table)
{
    // Without a device of its own, the document is laid out for the screen, in the formats' units.
    QPaintDevice* device = document.documentLayout()->paintDevice();
    const double padding = table.format().cellPadding();
    const double scale = device != nullptr ? DeviceUnitsPerFormatUnit(*device) : 1.0;
    constexpr int kLabelColumn = 1;
    std::vector<Overhang> overhangs;
    for (int row = 0; row < table.rows(); ++row) {
        const QTextBlock label = table.cellAt(row, kLabelColumn).firstCursorPosition().block();
        document.documentLayout()->blockBoundingRect(label);  // lays it out
        const Overhang ink = InkBeyondLines(label, device);
        overhangs.push_back({ink.above / scale, ink.below / scale});
    }
    for (int row = 0; row < table.rows(); ++row) {
        const Overhang& room = overhangs.at(static_cast<std::size_t>(row));
        if (room.above == 0 && room.below == 0)
            continue;
        // Every cell of the row alike, so that its texts keep one baseline.
        for (int column = 0; column < table.columns(); ++column) {
            QTextTableCell cell = table.cellAt(row, column);
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setTopPadding(padding + room.above);
            format.setBottomPadding(padding + room.below);
            cell.setFormat(format);
        }
    }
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
    if (QTextTable* entries = FirstTable(document))
        MakeRoomForInk(document, *entries);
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
