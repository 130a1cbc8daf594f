// SPDX-License-Identifier: MIT
#include "editor/frm_multi_units.h"
#include "editor/screen_ratio.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

struct TwipRect {
    int left, top, width, height;
};

// Two rows of two, units 1 and 2 above, 3 and 4 below, the label between the rows.
constexpr std::array<TwipRect, vpe::kMaxUnits> kSerialNo{{
    {360, 360, 1455, 495},
    {2400, 360, 1695, 495},
    {360, 1440, 1455, 495},
    {2400, 1440, 1575, 495},
}};
constexpr TwipRect kLabel1{1440, 1080, 1815, 255};
// The way out sits below the lower row, right-aligned with the widest button's column;
// the client grows by 360 twips to make room for it.
constexpr TwipRect kCancel{2880, 2100, 1215, 375};
constexpr int kClientWidth = 4320;
constexpr int kClientHeight = 2355 + 360;


QRect Place(const TwipRect& r, float ratio)
{
    return {TwipsToPixels(r.left, ratio), TwipsToPixels(r.top, ratio), TwipsToPixels(r.width, ratio),
            TwipsToPixels(r.height, ratio)};
}

}  // namespace

frmMultiUnits::frmMultiUnits(float horizontalScreenRatio, QWidget* parent)
    // A tool window stays out of the task bar; no close box, no minimize or maximize.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const float ratio = horizontalScreenRatio;
    setObjectName(QStringLiteral("frmMultiUnits"));
    setWindowTitle(QStringLiteral("Detecting Multiple Units..."));
    setModal(false);
    setFixedSize(TwipsToPixels(kClientWidth, ratio), TwipsToPixels(kClientHeight, ratio));

    for (int unit = 1; unit <= vpe::kMaxUnits; ++unit) {
        auto* button = new QPushButton(QStringLiteral("SN"), this);
        button->setObjectName(QStringLiteral("SerialNo%1").arg(unit));
        button->setGeometry(Place(kSerialNo.at(static_cast<std::size_t>(unit - 1)), ratio));
        button->setAutoDefault(false);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, unit] { SerialNo_Click(unit); });
        serialNo_.at(static_cast<std::size_t>(unit - 1)) = button;
    }
    label1_ = new QLabel(QStringLiteral(" "), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(Place(kLabel1, ratio));

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    cancel_->setGeometry(Place(kCancel, ratio));
    cancel_->setAutoDefault(false);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &frmMultiUnits::reject);

    for (int unit = 1; unit < vpe::kMaxUnits; ++unit)
        setTabOrder(SerialNo(unit), SerialNo(unit + 1));
    setTabOrder(SerialNo(vpe::kMaxUnits), cancel_);
}

void frmMultiUnits::ProcessEvents() { QCoreApplication::processEvents(); }

void frmMultiUnits::ShowDetecting()
{
    label1_->setText(QStringLiteral(" "));
    setWindowTitle(QStringLiteral("Detecting Multiple Units ..."));
    ShowCentred();
    QCoreApplication::processEvents();
}

int frmMultiUnits::Choose(const std::array<std::string, vpe::kMaxUnits>& texts, int found)
{
    for (int unit = 1; unit <= vpe::kMaxUnits; ++unit)
        SerialNo(unit)->setText(QStringLiteral("Unit ") +
                                QString::fromLatin1(texts.at(static_cast<std::size_t>(unit - 1))));
    label1_->setText(QStringLiteral("Select Unit to Read"));
    const int unit = SelectMultiples(found);
    QCoreApplication::processEvents();
    return unit;
}

int frmMultiUnits::SelectMultiples(int NumberofSelections)
{
    setWindowTitle(QStringLiteral("Multiple Units Detected!"));
    unitChoice_ = 0;
    cancelled_ = false;
    // From here on a Cancel counts, also one handled while the window is being shown.
    waiting_ = true;
    for (int unit = 1; unit <= vpe::kMaxUnits; ++unit)
        SerialNo(unit)->setVisible(unit <= 2 || unit <= NumberofSelections);
    cancel_->show();
    ShowCentred();
    QCoreApplication::processEvents();

    // Sleeps until an event comes, so that waiting for the user costs no processor time.
    while (unitChoice_ == 0 && !cancelled_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waiting_ = false;

    hide();
    QCoreApplication::processEvents();
    for (QPushButton* button : serialNo_)
        button->hide();
    cancel_->hide();
    return cancelled_ ? 0 : unitChoice_;
}

void frmMultiUnits::reject()
{
    if (waiting_)
        cancelled_ = true;
}

void frmMultiUnits::closeEvent(QCloseEvent* event) { event->ignore(); }

void frmMultiUnits::ShowCentred()
{
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    show();
    activateWindow();
}

void frmMultiUnits::SerialNo_Click(int unit) { unitChoice_ = unit; }
