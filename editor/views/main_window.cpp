// SPDX-License-Identifier: MIT
#include "editor/views/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/control_names.h"
#include "data/artwork.h"
#include "editor/widgets/banner.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/client_area.h"
#include "editor/document/document.h"
#include "editor/views/editor_context.h"
#include "ui/fonts.h"
#include "editor/widgets/key_button.h"
#include "editor/views/layout_rules.h"
#include "editor/dialogs/prompts.h"

namespace vpe::editor {

namespace {

QRect Pixels(const layout::Rect& r)
{
    const auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

}  // namespace

MainWindow::MainWindow(EditorContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), document_(*new Document(this))
{
    setObjectName(QString::fromLatin1(names::kMainWindow));
    setWindowTitle(QStringLiteral("Orvane Electronics, Inc. - VELMOR-PE Programmer"));
    setWindowIcon(AppIcon());
    // The document and device commands fill it; it is here so the client area is final.
    setMenuBar(new QMenuBar(this));

    client_ = new ClientArea([this] { ApplyLayout(); }, this);
    client_->setObjectName(QString::fromLatin1(names::kClient));
    client_->setFont(WindowFont());
    setCentralWidget(client_);

    const KeyChoice chooseKey = [this](int entry, QWidget* focusAfter) { ChooseKey(entry, focusAfter); };
    inputGrid_ = new InputGridView(client_, document_, context_, chooseKey);
    labelMeasure_ = new QLabel(client_);
    labelMeasure_->setObjectName(QString::fromLatin1(names::kLabelMeasure));
    labelMeasure_->setFont(LabelFont());
    labelMeasure_->hide();
    banner_ = new Banner(client_);
    options_ = new OptionsPanel(client_, document_);
    auxGrid_ = new AuxGridView(client_, document_, context_, chooseKey);
    connect(auxGrid_, &AuxGridView::shown, this, &MainWindow::LayoutAuxRows);
    rightScroll_ = new QScrollBar(Qt::Vertical, client_);
    rightScroll_->setObjectName(QString::fromLatin1(names::kRightScrollBar));
    rightScroll_->setSingleStep(layout::kRowPitch);
    rightScroll_->hide();
    connect(rightScroll_, &QScrollBar::valueChanged, this, &MainWindow::ApplyLayout);
    // The wheel anywhere over the banner, options or AUX rows (their controls included).
    client_->installEventFilter(this);
    for (QWidget* inside : client_->findChildren<QWidget*>())
        if (inside != InputPanel() && !InputPanel()->isAncestorOf(inside) && inside != rightScroll_)
            inside->installEventFilter(this);
    focusFollower_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { ShowInRightColumn(now); });
}

MainWindow::~MainWindow() { disconnect(focusFollower_); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && rightScroll_->isVisible()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const bool overInputs = watched == client_ && InputPanel()->geometry().contains(wheel->position().toPoint());
        if (!overInputs) {
            QCoreApplication::sendEvent(rightScroll_, event);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowInRightColumn(QWidget* focused)
{
    if (focused == nullptr || !rightScroll_->isVisible() || !client_->isAncestorOf(focused) ||
        InputPanel()->isAncestorOf(focused) || focused == rightScroll_)
        return;
    const int top = focused->mapTo(client_, QPoint(0, 0)).y();
    const int bottom = top + focused->height();
    if (top < 0)
        rightScroll_->setValue(rightScroll_->value() + top);
    else if (bottom > client_->height())
        rightScroll_->setValue(rightScroll_->value() + bottom - client_->height());
}

void MainWindow::BuildInputGrid()
{
    inputGrid_->Build([this](const QString& text) { return MeasureLabel(text); });
}

void MainWindow::LayoutAuxRows()
{
    auxGrid_->LayoutRows(OptionsFrame()->geometry(), [this](const QString& text) { return MeasureLabel(text); });
}

void MainWindow::ApplyLayout()
{
    if (auxGrid_ == nullptr || isMinimized())
        return;
    auxGrid_->MeasureLabels([this](const QString& text) { return MeasureLabel(text); });
    const layout::MainLayout l = layout::ComputeMainLayout(client_->width(), client_->height(), InputRowWidth(),
                                                           AuxRowWidth(), OptionsFrame()->width(),
                                                           OptionsFrame()->height());
    InputPanel()->setGeometry(Pixels(l.inputPanel));
    // A client too short for the options and the whole AUX area scrolls the right column.
    const int overflow = static_cast<int>(std::ceil(l.rightColumnBottom)) - client_->height();
    const QSignalBlocker quiet(rightScroll_);
    rightScroll_->setVisible(overflow > 0);
    rightScroll_->setRange(0, std::max(overflow, 0));
    rightScroll_->setPageStep(std::max(client_->height(), 1));
    const int barWidth = overflow > 0 ? rightScroll_->sizeHint().width() : 0;
    rightScroll_->setGeometry(client_->width() - barWidth, 1, barWidth, std::max(client_->height() - 1, 1));
    const QPoint up(0, -rightScroll_->value());
    QRect banner = Pixels(l.banner).translated(up);
    banner.setWidth(std::max(banner.width() - barWidth, 1));
    banner_->setGeometry(banner);
    OptionsFrame()->move(Pixels(l.optionsFrame).topLeft() + up);
    AuxPanel()->setGeometry(Pixels(l.auxPanel).translated(up));
    AuxFrame()->setGeometry(Pixels(l.auxFrame).translated(up));
    LayoutAuxRows();
}

void MainWindow::HighlightEntries(const std::vector<int>& entries)
{
    inputGrid_->Highlight(entries);
    auxGrid_->Highlight(entries);
}

bool MainWindow::TransferRunning() const { return context_.transferRunning; }

void MainWindow::SetTransferRunning(bool running)
{
    if (context_.transferRunning == running)
        return;
    context_.transferRunning = running;
    emit transferRunningChanged(running);
}

void MainWindow::ChooseKey(int entry, QWidget* focusAfter)
{
    const Prompts::KeyRequest request{QString::fromLatin1(EntryName(entry)), document_.EntryKey(entry)};
    if (const std::optional<int> code = context_.prompts.ChooseKey(this, request)) {
        document_.SetKey(entry, *code);
        const GridRow& row = entry < kInputCount ? InputRow(entry) : AuxRow(entry - kInputCount);
        row.key->SetKey(*code);
    }
    focusAfter->setFocus();
}

int MainWindow::MeasureLabel(const QString& text)
{
    labelMeasure_->setText(text);
    labelMeasure_->adjustSize();
    return labelMeasure_->width();
}

}  // namespace vpe::editor
