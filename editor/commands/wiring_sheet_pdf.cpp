// SPDX-License-Identifier: MIT
#include "editor/commands/wiring_sheet_pdf.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace vpe::editor {
namespace {

QString Html(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

QPageSize PaperForLocale()
{
    const QLocale::MeasurementSystem system = QLocale().measurementSystem();
    return QPageSize(system == QLocale::MetricSystem ? QPageSize::A4 : QPageSize::Letter);
}

}  // namespace

QString WiringSheetHtml(const WiringSheet& sheet)
{
    QString html = QStringLiteral(
        "<html><body style=\"font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: 10pt;\">"
        "<h2>%1</h2><p>%2 &#8212; %3</p>")
                       .arg(Html(sheet.title), Html(sheet.file), Html(sheet.date));
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\""
        " style=\"border-collapse: collapse; border-color: #808080;\">"
        "<tr style=\"background-color: #e8e8e8;\"><th align=\"left\">Input</th><th align=\"left\">Wired to</th><th align=\"left\">Key</th>"
        "<th align=\"left\">Modifiers</th><th align=\"left\">Repeat</th></tr>");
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
        html += QStringLiteral("<tr><td style=\"padding-right: 16px;\">%1</td><td>%2</td></tr>").arg(Html(caption), Html(state));
    html += QStringLiteral("</table></body></html>");
    return html;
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
        pdf.setPageLayout(QPageLayout(PaperForLocale(), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        QTextDocument document;
        document.setHtml(WiringSheetHtml(sheet));
        document.print(&pdf);
    }  // the PDF is complete once its writer is gone
    return bytes;
}

}  // namespace vpe::editor
