// SPDX-License-Identifier: MIT
#include "editor/dialogs/report_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "data/artwork.h"
#include "ui/control_names.h"

namespace vpe::editor {

namespace {

// Of the screen's free area, how much the dialog may take before its table scrolls.
constexpr double kMaxScreenWidth = 0.9;
constexpr double kMaxScreenHeight = 0.8;

QTreeWidget* MakeTable(const Prompts::Report& report, QWidget* parent)
{
    auto* table = new QTreeWidget(parent);
    table->setObjectName(QString::fromLatin1(vpe::names::kReportTable));
    table->setColumnCount(static_cast<int>(report.headings.size()));
    table->setHeaderLabels(report.headings);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideNone);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QStringList& row : report.rows)
        table->addTopLevelItem(new QTreeWidgetItem(row));
    table->header()->setStretchLastSection(true);
    table->header()->setSectionsMovable(false);
    // Room between the columns: contents alone leave the values touching.
    const int gap = table->fontMetrics().averageCharWidth() * 2;
    for (int column = 0; column < table->columnCount(); ++column) {
        table->resizeColumnToContents(column);
        table->setColumnWidth(column, table->columnWidth(column) + gap);
    }
    return table;
}

// The table's size with every row and column in full, scroll bars left out.
QSize FullTableSize(const QTreeWidget& table)
{
    const int frame = 2 * table.frameWidth();
    int width = frame;
    for (int column = 0; column < table.columnCount(); ++column)
        width += table.columnWidth(column);
    const int rows = table.topLevelItemCount();
    const int rowHeight = rows > 0 ? table.sizeHintForRow(0) : 0;
    return {width, frame + table.header()->sizeHint().height() + rows * rowHeight};
}

}  // namespace

ReportDialog::ReportDialog(const Prompts::Report& report, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(vpe::names::kReportDialog));
    setWindowTitle(report.title);
    setWindowIcon(DialogIcon());

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    auto* summary = new QLabel(report.summary, this);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addWidget(summary, 1);

    QTreeWidget* table = MakeTable(report, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Enter and Esc close it at once, as a message box; the table still scrolls with the wheel.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(table, 1);
    layout->addWidget(buttons);

    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this,
            [text = PlainText(report)] { QGuiApplication::clipboard()->setText(text); });

    FitToRows(*table, layout->sizeHint().height() - table->sizeHint().height());
}

// Large enough for every row when the screen allows; otherwise as large as it allows, with the
// table scrolling in the direction that does not fit. A direction that fits gets no scroll bar
// at all and the table never shrinks below its rows there: a scroll area whose content fits
// only just can otherwise settle with both bars showing.
void ReportDialog::FitToRows(QTreeWidget& table, int chromeHeight)
{
    ensurePolished();  // measured in the fonts the style sets
    const QSize full = FullTableSize(table);
    const QMargins margins = layout()->contentsMargins();
    const QRect free = screen()->availableGeometry();
    const int maxTableWidth = static_cast<int>(free.width() * kMaxScreenWidth) - margins.left() - margins.right();
    const int maxTableHeight = static_cast<int>(free.height() * kMaxScreenHeight) - chromeHeight;
    const bool scrollsDown = full.height() > maxTableHeight;
    const int barWidth = table.verticalScrollBar()->sizeHint().width();
    const bool scrollsAcross = full.width() + (scrollsDown ? barWidth : 0) > maxTableWidth;
    const int barHeight = table.horizontalScrollBar()->sizeHint().height();
    table.setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    table.setHorizontalScrollBarPolicy(scrollsAcross ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const QSize wanted(full.width() + (scrollsDown ? barWidth : 0), full.height() + (scrollsAcross ? barHeight : 0));
    if (!scrollsAcross)
        table.setMinimumWidth(wanted.width());
    if (!scrollsDown)
        table.setMinimumHeight(wanted.height());
    const int width = std::max(layout()->minimumSize().width(),
                               std::min(wanted.width(), maxTableWidth) + margins.left() + margins.right());
    resize(width, std::min(wanted.height(), maxTableHeight) + chromeHeight);
}

QString ReportDialog::PlainText(const Prompts::Report& report)
{
    QStringList lines{report.summary, QString(), report.headings.join(QLatin1Char('\t'))};
    for (const QStringList& row : report.rows)
        lines << row.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vpe::editor
