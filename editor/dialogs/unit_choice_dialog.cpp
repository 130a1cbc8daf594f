// SPDX-License-Identifier: MIT
#include "editor/dialogs/unit_choice_dialog.h"
#include "data/artwork.h"
#include "ui/control_names.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace vpe::editor {

namespace {

// Two rows of two, units 1 and 2 above, 3 and 4 below, the label between the rows.
constexpr std::array<TwipsRect, kMaxUnits> kUnitButtons{{
    {360, 360, 1455, 495},
    {2400, 360, 1695, 495},
    {360, 1440, 1455, 495},
    {2400, 1440, 1575, 495},
}};
constexpr TwipsRect kPrompt{1440, 1080, 1815, 255};
// The way out sits below the lower row, right-aligned with the widest button's column;
// the client grows by 360 twips to make room for it.
constexpr TwipsRect kCancel{2880, 2100, 1215, 375};
constexpr int kClientWidth = 4320;
constexpr int kClientHeight = 2355 + 360;

// A button not offered is hidden and, for screen readers too, takes no focus.
void Offer(QPushButton* button, bool offered)
{
    button->setFocusPolicy(offered ? Qt::StrongFocus : Qt::NoFocus);
    button->setVisible(offered);
}

QRect Place(const TwipsRect& r, TwipsPerPixel ratio)
{
    return {TwipsToPixels(r.left, ratio), TwipsToPixels(r.top, ratio), TwipsToPixels(r.width, ratio),
            TwipsToPixels(r.height, ratio)};
}

}  // namespace

QString UnitChoicePrompt(vpe::UnitUse use)
{
    switch (use) {
    case vpe::UnitUse::Write:
        return QStringLiteral("Select Unit to Write");
    case vpe::UnitUse::Verify:
        return QStringLiteral("Select Unit to Verify");
    case vpe::UnitUse::Read:
        break;
    }
    return QStringLiteral("Select Unit to Read");
}

UnitChoiceDialog::UnitChoiceDialog(TwipsPerPixel ratio, QWidget* parent)
    // A tool window stays out of the task bar; no close box, no minimize or maximize.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(names::kUnitChoice));
    setWindowTitle(QStringLiteral("Detecting Multiple Units..."));
    setWindowIcon(DialogIcon());
    setModal(false);
    setFixedSize(TwipsToPixels(kClientWidth, ratio), TwipsToPixels(kClientHeight, ratio));

    for (int unit = 1; unit <= vpe::kMaxUnits; ++unit) {
        auto* button = new QPushButton(QStringLiteral("SN"), this);
        button->setObjectName(QString::fromLatin1(names::kUnitButton) + QString::number(unit));
        button->setGeometry(Place(kUnitButtons.at(static_cast<std::size_t>(unit - 1)), ratio));
        // Enter and keypad Enter pick the unit whose button has the focus, as Space does.
        button->setAutoDefault(true);
        Offer(button, false);
        connect(button, &QPushButton::clicked, this, [this, unit] { PickUnit(unit); });
        unitButtons_.at(static_cast<std::size_t>(unit - 1)) = button;
    }
    prompt_ = new QLabel(QStringLiteral(" "), this);
    prompt_->setObjectName(QString::fromLatin1(names::kUnitPrompt));
    prompt_->setGeometry(Place(kPrompt, ratio));

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QString::fromLatin1(names::kUnitCancel));
    cancel_->setGeometry(Place(kCancel, ratio));
    // Enter on Cancel cancels: it never falls through to a unit.
    cancel_->setAutoDefault(true);
    Offer(cancel_, false);
    connect(cancel_, &QPushButton::clicked, this, &UnitChoiceDialog::reject);

    for (int unit = 1; unit < vpe::kMaxUnits; ++unit)
        setTabOrder(UnitButton(unit), UnitButton(unit + 1));
    setTabOrder(UnitButton(vpe::kMaxUnits), cancel_);
}

// The choice is a modal dialog of its own: nothing needs to be pumped between the probes.
void UnitChoiceDialog::ProcessEvents() {}

void UnitChoiceDialog::ShowDetecting()
{
    prompt_->setText(QStringLiteral(" "));
    setWindowTitle(QStringLiteral("Detecting Multiple Units ..."));
    ShowCentred();
}

int UnitChoiceDialog::Choose(const std::array<std::string, kMaxUnits>& texts, int found, UnitUse use)
{
    for (int unit = 1; unit <= kMaxUnits; ++unit)
        UnitButton(unit)->setText(QStringLiteral("Unit ") +
                                  QString::fromLatin1(texts.at(static_cast<std::size_t>(unit - 1))));
    prompt_->setText(UnitChoicePrompt(use));
    return ChooseAmong(found);
}

int UnitChoiceDialog::ChooseAmong(int found)
{
    setWindowTitle(QStringLiteral("Multiple Units Detected!"));
    unitChoice_ = 0;
    cancelled_ = false;
    for (int unit = 1; unit <= kMaxUnits; ++unit)
        Offer(UnitButton(unit), unit <= 2 || unit <= found);
    Offer(cancel_, true);

    // Shown again as a modal dialog where the detecting window stood.
    const bool wasVisible = isVisible();
    const QPoint at = pos();
    hide();
    if (wasVisible)
        move(at);
    else
        Centre();
    // From here on a Cancel counts, also one handled while the window is being shown.
    waiting_ = true;
    exec();
    waiting_ = false;

    hide();
    for (QPushButton* button : unitButtons_)
        Offer(button, false);
    Offer(cancel_, false);
    return cancelled_ ? 0 : unitChoice_;
}

void UnitChoiceDialog::reject()
{
    if (!waiting_)
        return;
    cancelled_ = true;
    QDialog::reject();
}

void UnitChoiceDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

void UnitChoiceDialog::Centre()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void UnitChoiceDialog::ShowCentred()
{
    if (!isVisible())
        Centre();
    show();
    activateWindow();
}

void UnitChoiceDialog::PickUnit(int unit)
{
    if (!waiting_)
        return;
    unitChoice_ = unit;
    accept();
}

}  // namespace vpe::editor
