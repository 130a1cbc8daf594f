// SPDX-License-Identifier: MIT
#include "keydialog/key_selection_dialog.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "core/config_describe.h"
#include "ui/contrast.h"
#include "ui/control_names.h"
#include "ui/fonts.h"
#include "ui/key_events.h"
#include "data/artwork.h"
#include "keydialog/click_through_guard.h"
#include "keydialog/screen_key.h"

namespace vpe {

namespace {

constexpr int kNothingPicked = -2;

QString CaptionOf(int index)
{
    const std::string_view cap = vpe::KeyCap(index);
    return QString::fromUtf8(cap.data(), static_cast<qsizetype>(cap.size()));
}

// Tooltips show text literally, so the doubled mnemonic marker of "&&7" is undone.
QString ToolTipOf(int index)
{
    const std::string_view name = vpe::KeyName(vpe::KeyCodeForIndex(index));
    QString tip = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (tip == QLatin1String("&&7")) {
        tip = QStringLiteral("&7");
    }
    return tip;
}

// What a screen reader says for a key: its long name, "Left Mouse Button" apart from "L".
QString SpokenNameOf(int index)
{
    if (index == vpe::kCancelIndex)
        return CaptionOf(index);
    return QString::fromStdString(vpe::SpokenKeyName(vpe::KeyCodeForIndex(index)));
}

bool IsModifierKey(int code) { return code >= 224 && code <= 231; }

// The modifiers of a row held with a key; the Windows key, the keypad and AltGr's group are none of them.
std::uint8_t RowModifiersOf(Qt::KeyboardModifiers held)
{
    return static_cast<std::uint8_t>((held.testFlag(Qt::ControlModifier) ? vpe::kCtrl : 0) |
                                     (held.testFlag(Qt::ShiftModifier) ? vpe::kShift : 0) |
                                     (held.testFlag(Qt::AltModifier) ? vpe::kAlt : 0));
}

QString KeyNameOf(int code) { return QString::fromStdString(vpe::DisplayKeyName(code)); }

std::optional<KeyDirection> ArrowDirection(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left:
        return KeyDirection::Left;
    case Qt::Key_Right:
        return KeyDirection::Right;
    case Qt::Key_Up:
        return KeyDirection::Up;
    case Qt::Key_Down:
        return KeyDirection::Down;
    default:
        return std::nullopt;
    }
}

// Below this the sizing rule gives captions too small to read on small screens.
constexpr double kLegiblePointSize = 8.0;
constexpr double kPointStep = 0.25;

bool CaptionFits(QFont font, double points, const QString& shown, int keyWidth, int keyHeight)
{
    font.setPointSizeF(points);
    const QFontMetricsF metrics(font);
    // Room for the button's bevel on each side.
    return metrics.horizontalAdvance(shown) <= keyWidth - 6 && metrics.height() <= keyHeight - 2;
}

// The largest size, in quarter points up from `ruled`, at which `caption` still fits the key;
// `ruled` itself when the rule already gives a legible size or nothing larger fits.
double LargestFittingSize(const QFont& font, const QString& caption, int keyWidth, int keyHeight, double ruled)
{
    if (ruled >= kLegiblePointSize || caption.isEmpty())
        return ruled;
    const QString shown = QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
    double points = ruled;
    while (points < 72 && CaptionFits(font, points + kPointStep, shown, keyWidth, keyHeight))
        points += kPointStep;
    return points;
}

// The rule assumes the metrics of the fonts it was made with; where the font here is taller or
// wider (Windows' own Verdana is taller than Linux's stand-in), the ruled size is lowered in
// quarter points until the caption lies inside its key.
double SizeInsideKey(QFont font, const QString& caption, int keyWidth, int keyHeight, double points)
{
    const QString shown = QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
    while (points > kPointStep) {
        font.setPointSizeF(points);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(shown) < keyWidth && metrics.height() < keyHeight)
            break;
        points -= kPointStep;
    }
    return points;
}

// The dialog's texts at their design size, and the smallest they shrink to on a small screen.
constexpr double kLabelPointSize = 8.25;
constexpr double kSmallestLabelPointSize = 5.0;

bool LabelTextFits(QFont font, double points, const QLabel& label)
{
    font.setPointSizeF(points);
    const QFontMetrics metrics(font);
    const QRect room = label.contentsRect();
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect needed = metrics.boundingRect(room, flags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// A label's text whole inside it: its design size, or the largest quarter point below that fits.
// Where not even the smallest fits, the tooltip holds the whole text.
void FitLabelText(QLabel& label)
{
    double points = kLabelPointSize;
    while (points > kSmallestLabelPointSize && !LabelTextFits(label.font(), points, label))
        points -= kPointStep;
    if (label.font().pointSizeF() != points) {
        QFont font = label.font();
        font.setPointSizeF(points);
        label.setFont(font);
    }
    label.setToolTip(LabelTextFits(label.font(), points, label) ? QString() : label.text());
}

}  // namespace

KeySelectionDialog::KeySelectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(names::kKeyDialog));
    setWindowTitle(QStringLiteral("Key Selection"));
    setWindowIcon(DialogIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    QFont keyFont;
    keyFont.setFamilies(vpe::CourierNewFamilies());
    keyFont.setStyleHint(QFont::TypeWriter);
    keyFont.setWeight(QFont::Normal);
    QWidget* previous = nullptr;
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        auto* key = new ScreenKey(CaptionOf(i), this);
        key->setObjectName(QString::fromLatin1(names::kKeyDialogKey) + QString::number(i));
        key->setFont(keyFont);
        key->setAccessibleName(SpokenNameOf(i));
        // The real keyboard picks keys: no key of the dialog may take Space or an arrow for itself.
        key->installEventFilter(this);
        connect(key, &ScreenKey::mousePressing, this, [this, i] { KeyPressed(i); });
        // The caption is back before a click picks.
        connect(key, &ScreenKey::mouseReleasing, this, [this, i](QPointF at) {
            releasedAt_ = at;
            KeyReleased(i);
        });
        connect(key, &ScreenKey::mouseReleased, this, [this] { releasedAt_.reset(); });
        connect(key, &QPushButton::clicked, this, [this, i] { PickKey(i); });
        if (previous != nullptr)
            setTabOrder(previous, key);
        previous = key;
        keys_[static_cast<std::size_t>(i)] = key;
    }

    mouseHeading_ = new QLabel(QStringLiteral("Mouse Buttons"), this);
    mouseHeading_->setObjectName(QString::fromLatin1(names::kKeyDialogMouseHeading));
    mouseHeading_->setTextFormat(Qt::PlainText);
    mouseHeading_->setAlignment(Qt::AlignCenter);
    QFont labelFont;
    labelFont.setFamilies(vpe::VerdanaFamilies());
    labelFont.setPointSizeF(kLabelPointSize);
    mouseHeading_->setFont(labelFont);
    setTabOrder(previous, mouseHeading_);

    choosingFor_ = new QLabel(this);
    choosingFor_->setObjectName(QString::fromLatin1(names::kKeyDialogFor));
    choosingFor_->setTextFormat(Qt::PlainText);
    choosingFor_->setAlignment(Qt::AlignCenter);
    choosingFor_->setFont(labelFont);
    choosingFor_->hide();

    keyboardHint_ = new QLabel(QStringLiteral("Press the key itself, or move with the arrow keys and press Enter. "
                                              "Esc cancels."),
                               this);
    keyboardHint_->setObjectName(QString::fromLatin1(names::kKeyDialogHint));
    keyboardHint_->setTextFormat(Qt::PlainText);
    keyboardHint_->setAlignment(Qt::AlignCenter);
    keyboardHint_->setWordWrap(true);
    keyboardHint_->setFont(labelFont);

    chordNote_ = new QLabel(this);
    chordNote_->setObjectName(QString::fromLatin1(names::kKeyDialogChordNote));
    chordNote_->setTextFormat(Qt::PlainText);
    chordNote_->setAlignment(Qt::AlignCenter);
    chordNote_->setWordWrap(true);
    chordNote_->setFont(labelFont);
    chordNote_->hide();

    keyDialogResult_ = kNothingPicked;
    DescribeForScreenReaders();
    ApplyWindowGeometry();
}

QPushButton* KeySelectionDialog::Key(int index) const
{
    if (index < 0 || index >= vpe::kDialogKeyCount) {
        return nullptr;
    }
    return keys_[static_cast<std::size_t>(index)];
}

void KeySelectionDialog::ApplyWindowGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const vpe::PixelRect outer =
        vpe::DialogOuterRect({available.x(), available.y(), available.width(), available.height()});
    // Zero until a window manager has framed the window; moveEvent refits once it has.
    frameExtra_ = frameGeometry().size() - geometry().size();
    setFixedSize(outer.width - frameExtra_.width(), outer.height - frameExtra_.height());
    move(outer.left, outer.top);
}

void KeySelectionDialog::LayoutKeyboard()
{
    update();  // the mouse outline is painted afresh from the new geometry
    for (int i = 0; i < vpe::kFirstMouseKeyIndex; ++i) {
        PlaceKey(i, vpe::KeyPlaceAt(i));
    }
    const vpe::PixelRect area = vpe::KeyboardArea(width(), height());
    const auto place = [&area](QWidget* widget, const vpe::GridPlace& at) {
        const vpe::PixelRect rect = vpe::ToPixelsIn(at, area);
        widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
    };
    place(mouseHeading_, vpe::kLabelPlace);
    // The free space of the last row, between "Not Used" and "Cancel".
    place(choosingFor_, {10.25, 7, 6.5, 1});
    // The free space above the keypad and the mouse buttons; a chord note stands in for the hint.
    place(keyboardHint_, {19, 0, 8, 1});
    place(chordNote_, {19, 0, 8, 1});
    for (QLabel* label : {mouseHeading_, choosingFor_, keyboardHint_, chordNote_})
        FitLabelText(*label);
    for (int i = vpe::kFirstMouseKeyIndex; i < vpe::kDialogKeyCount; ++i) {
        PlaceKey(i, vpe::KeyPlaceAt(i));
    }
}

void KeySelectionDialog::PlaceKey(int index, const vpe::GridPlace& place)
{
    QPushButton* key = Key(index);
    const vpe::PixelRect area = vpe::KeyboardArea(width(), height());
    const vpe::PixelRect rect = vpe::ToPixelsIn(place, area);
    key->setGeometry(rect.left, rect.top, rect.width, rect.height);

    const double keyWidthPx = place.w * area.width / vpe::kGridColumns;
    const QByteArray caption = key->text().toUtf8();
    const std::optional<double> size =
        vpe::KeyTextPointSize(index, std::string_view(caption.constData(), static_cast<std::size_t>(caption.size())),
                              keyWidthPx, area.width, area.height);
    if (size) {
        const double legible =
            std::max(*size, LargestFittingSize(key->font(), key->text(), rect.width, rect.height, *size));
        const double inside = SizeInsideKey(key->font(), key->text(), rect.width, rect.height, legible);
        if (key->font().pointSizeF() != inside) {
            QFont font = key->font();
            font.setPointSizeF(inside);
            key->setFont(font);
        }
    }

    if (key->toolTip().isEmpty()) {
        key->setToolTip(ToolTipOf(index));
    }
}

void KeySelectionDialog::PickKey(int index, std::uint8_t modifiers)
{
    keyDialogResult_ = vpe::KeyCodeForIndex(index);
    pickedModifiers_ = modifiers;
    // The first click of a double-click picks; its second click must not land on the window below.
    if (releasedAt_) {
        ClickThroughGuard::Start(*releasedAt_);
        releasedAt_.reset();
    }
    if (keyDialogResult_ >= 0) {
        accept();
    } else {
        reject();
    }
}

void KeySelectionDialog::PickTyped(int index, Qt::KeyboardModifiers held)
{
    const int code = vpe::KeyCodeForIndex(index);
    // "Not Used" and Cancel carry no modifiers.
    if (code <= 0) {
        PickKey(index);
        return;
    }
    if (held.testFlag(Qt::MetaModifier)) {
        RefuseChord(index, QStringLiteral("The VELMOR-PE sends no Windows key with another key: Enter picks %1 alone.")
                               .arg(KeyNameOf(code)));
        return;
    }
    const std::uint8_t modifiers = RowModifiersOf(held);
    if (modifiers != 0 && repeats_) {
        RefuseChord(index, QStringLiteral("%1 repeats, so it sends no Control, Alt or Shift: Enter picks %2 alone, "
                                          "or untick Repeat first.")
                               .arg(input_, KeyNameOf(code)));
        return;
    }
    PickKey(index, modifiers);
}

void KeySelectionDialog::RefuseChord(int index, const QString& why)
{
    noteKey_ = index;
    chordNote_->setText(why);
    keyboardHint_->hide();
    chordNote_->show();
    FitLabelText(*chordNote_);
    // Described before the focus comes, so that a screen reader says the note with the key.
    DescribeForScreenReaders();
    Key(index)->setFocus(Qt::TabFocusReason);
}

void KeySelectionDialog::ClearChordNote()
{
    noteKey_ = -1;
    chordNote_->hide();
    chordNote_->clear();
    keyboardHint_->show();
    DescribeForScreenReaders();
}

void KeySelectionDialog::ShowChoosingFor(const QString& input, int currentCode, bool repeats)
{
    input_ = input;
    repeats_ = repeats;
    if (currentKey_ >= 0) {
        Key(currentKey_)->setPalette(QPalette());
        currentKey_ = -1;
    }
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        if (vpe::KeyCodeForIndex(i) == currentCode) {
            currentKey_ = i;
            break;
        }
    }
    const QString now = currentKey_ >= 0 ? ToolTipOf(currentKey_) : QStringLiteral("Not Used");
    choosingFor_->setText(QStringLiteral("Key for %1, now: %2").arg(input, now));
    choosingFor_->setVisible(!input.isEmpty());
    FitLabelText(*choosingFor_);
    if (currentKey_ >= 0) {
        // A coloured face as well as the focus: the mark stays where the focus moves on.
        QPalette marked = Key(currentKey_)->palette();
        const QColor face = marked.color(QPalette::Highlight).lighter(160);
        marked.setColor(QPalette::Button, face);
        // A light face under a dark theme's light text: the text turns dark enough to be read.
        marked.setColor(QPalette::ButtonText,
                        vpe::ContrastingColour(marked.color(QPalette::ButtonText), face, vpe::kTextContrast));
        Key(currentKey_)->setPalette(marked);
    }
    DescribeForScreenReaders();
}

void KeySelectionDialog::DescribeForScreenReaders()
{
    QString description = noteKey_ >= 0 ? chordNote_->text() : keyboardHint_->text();
    if (choosingFor_->isVisibleTo(this))
        description.prepend(choosingFor_->text() + QStringLiteral(". "));
    setAccessibleDescription(description);
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        QStringList said;
        if (i == currentKey_)
            said << QStringLiteral("the key it sends now");
        if (i == noteKey_)
            said << chordNote_->text();
        Key(i)->setAccessibleDescription(said.join(QStringLiteral(". ")));
    }
}

int KeySelectionDialog::OpeningFocusIndex() const { return currentKey_ >= 0 ? currentKey_ : vpe::kNotUsedIndex; }

std::optional<int> KeySelectionDialog::SelectedKey() const
{
    if (keyDialogResult_ < 0)
        return std::nullopt;
    return keyDialogResult_;
}

std::optional<KeyChord> KeySelectionDialog::SelectedChord() const
{
    if (keyDialogResult_ < 0)
        return std::nullopt;
    return KeyChord{keyDialogResult_, pickedModifiers_};
}

void KeySelectionDialog::done(int r)
{
    if (keyDialogResult_ == kNothingPicked) {
        keyDialogResult_ = vpe::kCancelCode;
    }
    QDialog::done(r);
}

void KeySelectionDialog::KeyPressed(int index)
{
    // A second mouse button on a held key must not remember the blank caption.
    if (pressedKey_ >= 0) {
        return;
    }
    QPushButton* key = Key(index);
    pressedKey_ = index;
    pressedKeyCaption_ = key->text();
    key->setText(QString());
}

void KeySelectionDialog::KeyReleased(int index)
{
    if (pressedKey_ == index) {
        Key(index)->setText(pressedKeyCaption_);
        pressedKeyCaption_.clear();
        pressedKey_ = -1;
    }
}

int KeySelectionDialog::IndexOfKey(const QObject* object) const
{
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        if (keys_[static_cast<std::size_t>(i)] == object) {
            return i;
        }
    }
    return -1;
}

bool KeySelectionDialog::HandleKeyPress(const QKeyEvent& event)
{
    const int heldModifier = std::exchange(heldModifierKey_, -1);
    if (event.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (!event.isAutoRepeat())
            if (const int index = IndexOfKey(focusWidget()); index >= 0)
                PickTyped(index, event.modifiers());
        return true;
    }
    if (const std::optional<KeyDirection> direction = ArrowDirection(event.key())) {
        MoveFocus(*direction);
        return true;
    }
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        return false;
    if (event.isAutoRepeat()) {
        heldModifierKey_ = heldModifier;
        return true;
    }
    // A key the board cannot send picks nothing.
    const std::optional<int> code = KeyCodeOfKeyEvent(event);
    const int index = code ? vpe::DialogIndexForCode(*code) : -1;
    if (index < 0)
        return true;
    if (IsModifierKey(*code))
        heldModifierKey_ = index;
    else
        PickTyped(index, event.modifiers());
    return true;
}

void KeySelectionDialog::HandleKeyRelease(const QKeyEvent& event)
{
    if (event.isAutoRepeat() || heldModifierKey_ < 0)
        return;
    const std::optional<int> code = KeyCodeOfKeyEvent(event);
    if (code && vpe::DialogIndexForCode(*code) == heldModifierKey_)
        PickKey(std::exchange(heldModifierKey_, -1));
}

void KeySelectionDialog::MoveFocus(KeyDirection direction)
{
    const int from = IndexOfKey(focusWidget());
    const int to = from < 0 ? OpeningFocusIndex() : vpe::NeighbourKey(from, direction);
    // As Tab moves it, so that the style draws the focus frame.
    Key(to)->setFocus(Qt::TabFocusReason);
}

bool KeySelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return HandleKeyPress(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease) {
        HandleKeyRelease(*static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void KeySelectionDialog::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKeyPress(*event))
        QDialog::keyPressEvent(event);
}

void KeySelectionDialog::keyReleaseEvent(QKeyEvent* event)
{
    HandleKeyRelease(*event);
    event->accept();
}

void KeySelectionDialog::changeEvent(QEvent* event)
{
    // A modifier let go in another window must not pick itself here later.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        heldModifierKey_ = -1;
    QDialog::changeEvent(event);
}

void KeySelectionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    keyDialogResult_ = kNothingPicked;
    pickedModifiers_ = 0;
    heldModifierKey_ = -1;
    ClearChordNote();
    ApplyWindowGeometry();
    LayoutKeyboard();
    Key(OpeningFocusIndex())->setFocus(Qt::TabFocusReason);
}

void KeySelectionDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (isVisible() && frameGeometry().size() - geometry().size() != frameExtra_) {
        ApplyWindowGeometry();
    }
}

void KeySelectionDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutKeyboard();
}

void KeySelectionDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const vpe::PixelRect area = vpe::KeyboardArea(width(), height());
    vpe::MouseOutline outline = vpe::MouseOutlineFor(area.width, area.height);
    if (outline.radiusX <= 0) {
        return;
    }
    outline.centreX += area.left;
    outline.centreY += area.top;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    const QRectF box(outline.centreX - outline.radiusX, outline.centreY - outline.radiusY, 2 * outline.radiusX,
                     2 * outline.radiusY);
    // Qt angles run counter-clockwise from three o'clock in 1/16 degree: from nine o'clock
    // through six o'clock to three o'clock is the lower half.
    painter.drawArc(box, 180 * 16, 180 * 16);
}

}  // namespace vpe
