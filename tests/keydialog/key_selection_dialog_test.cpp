// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/key_codes.h"
#include <optional>

#include "keydialog/key_selection_dialog.h"
#include "keydialog/key_layout.h"

using namespace vpe;  // NOLINT(google-build-using-namespace)

namespace {

// A shown dialog.
struct OpenDialog {
    std::unique_ptr<KeySelectionDialog> dialog = std::make_unique<KeySelectionDialog>();

    bool Show()
    {
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }
    QPushButton* Key(int index) const { return dialog->Key(index); }
};

}  // namespace

class KeySelectionDialogTest final : public QObject {
    Q_OBJECT
private slots:
    void clickPicksTheKeysCode_data();
    void clickPicksTheKeysCode();
    void closeBoxCancels();
    void execReturnsAfterAPick();
    void strayKeysDoNothing_data();
    void strayKeysDoNothing();
    void focusStartsOnSinkAndTabReachesEscFirst();
    void keyboardActivationPicks_data();
    void keyboardActivationPicks();
    void pressBlanksCaptionUntilRelease_data();
    void pressBlanksCaptionUntilRelease();
    void secondButtonOnHeldKeyKeepsCaption();
    void resizeWhileHeldKeepsFontSize();
    void tooltips_data();
    void tooltips();
    void noCaptionMakesAShortcut();
    void everyOpeningStartsUnpicked();
    void windowSpansTheScreen();
    void fontsFollowTheLayout_data();
    void fontsFollowTheLayout();
    void outlineIsRedrawnNotAccumulated();
    void captionsFitTheirKeys_data();
    void captionsFitTheirKeys();
    void namesTheInputAndMarksItsKey_data();
    void namesTheInputAndMarksItsKey();
};

void KeySelectionDialogTest::clickPicksTheKeysCode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::newRow("A") << 59 << 4;
    QTest::newRow("Esc") << 0 << 41;
    QTest::newRow("Rght") << 101 << 79;
    QTest::newRow("letter R") << 41 << 21;
    QTest::newRow("mouse R") << 106 << 234;
    QTest::newRow("mouse L") << 104 << 232;
    QTest::newRow("&&7") << 23 << 36;
    QTest::newRow("keypad 0") << 102 << 98;
    QTest::newRow("RWin") << 96 << 231;
    QTest::newRow("Not Used") << 107 << 0;
    QTest::newRow("Cancel") << 108 << -1;
}

void KeySelectionDialogTest::clickPicksTheKeysCode()
{
    QFETCH(int, index);
    QFETCH(int, code);
    OpenDialog open;
    QVERIFY(open.Show());
    QTest::mouseClick(open.Key(index), Qt::LeftButton);
    QCOMPARE(open.dialog->SelectedKey(), code >= 0 ? std::optional<int>(code) : std::nullopt);
    QCOMPARE(open.dialog->KeyDialogResult(), code);
    QVERIFY(!open.dialog->isVisible());
    QCOMPARE(open.dialog->result(), code >= 0 ? QDialog::Accepted : QDialog::Rejected);
    // The caption came back before the pick.
    QCOMPARE(open.Key(index)->text().toStdString(), std::string(vpe::KeyCap(index)));
}

void KeySelectionDialogTest::closeBoxCancels()
{
    OpenDialog open;
    QVERIFY(open.Show());
    QVERIFY(open.dialog->close());
    QCOMPARE(open.dialog->SelectedKey(), std::nullopt);
    QCOMPARE(open.dialog->KeyDialogResult(), -1);
    QVERIFY(!open.dialog->isVisible());
}

void KeySelectionDialogTest::execReturnsAfterAPick()
{
    KeySelectionDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(dialog.Key(107), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.SelectedKey(), std::optional<int>(0));
}

void KeySelectionDialogTest::strayKeysDoNothing_data()
{
    QTest::addColumn<int>("focusedKey");
    QTest::addColumn<int>("key");
    QTest::newRow("Esc, focus sink") << -1 << int(Qt::Key_Escape);
    QTest::newRow("Esc, Esc key focused") << 0 << int(Qt::Key_Escape);
    QTest::newRow("Esc, Cancel focused") << 108 << int(Qt::Key_Escape);
    // No key is the default button that Enter would press.
    QTest::newRow("Enter, focus sink") << -1 << int(Qt::Key_Return);
}

void KeySelectionDialogTest::strayKeysDoNothing()
{
    QFETCH(int, focusedKey);
    QFETCH(int, key);
    OpenDialog open;
    QVERIFY(open.Show());
    QWidget* target = focusedKey < 0 ? open.dialog->FocusHolder() : open.Key(focusedKey);
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    QVERIFY(open.dialog->isVisible());
    QCOMPARE(open.dialog->KeyDialogResult(), -2);
    QCOMPARE(open.dialog->SelectedKey(), std::nullopt);
}

void KeySelectionDialogTest::focusStartsOnSinkAndTabReachesEscFirst()
{
    OpenDialog open;
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    QCOMPARE(open.dialog->focusWidget(), open.dialog->FocusHolder());
    // A default button would wear a highlight frame: no key may be one.
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        QVERIFY(!open.Key(i)->isDefault());
    }
    QTest::keyClick(open.dialog->FocusHolder(), Qt::Key_Tab);
    QCOMPARE(open.dialog->focusWidget(), open.Key(0));

    // The whole chain: sink, keys 0..108, label, back to the sink.
    QWidget* w = open.dialog->FocusHolder();
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        w = w->nextInFocusChain();
        QCOMPARE(w, open.Key(i));
    }
    QCOMPARE(w->nextInFocusChain(), static_cast<QWidget*>(open.dialog->MouseHeading()));
    QCOMPARE(open.dialog->MouseHeading()->focusPolicy(), Qt::NoFocus);
}

void KeySelectionDialogTest::keyboardActivationPicks_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void KeySelectionDialogTest::keyboardActivationPicks()
{
    QFETCH(int, key);
    OpenDialog open;
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    QTest::keyClick(open.dialog->FocusHolder(), Qt::Key_Tab);
    QTest::keyClick(open.dialog->focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(open.dialog->SelectedKey(), std::optional<int>(41));
    QVERIFY(!open.dialog->isVisible());
}

void KeySelectionDialogTest::pressBlanksCaptionUntilRelease_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releaseOnKey");
    QTest::newRow("left, released off the key") << Qt::LeftButton << false;
    QTest::newRow("right, released on the key") << Qt::RightButton << true;
    QTest::newRow("right, released off the key") << Qt::RightButton << false;
    QTest::newRow("middle, released on the key") << Qt::MiddleButton << true;
}

void KeySelectionDialogTest::pressBlanksCaptionUntilRelease()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releaseOnKey);
    OpenDialog open;
    QVERIFY(open.Show());
    QPushButton* key = open.Key(23);
    QTest::mousePress(key, button);
    QCOMPARE(key->text(), QString());
    const QPoint releaseAt = releaseOnKey ? key->rect().center() : QPoint(-20, key->height() / 2);
    QTest::mouseRelease(key, button, {}, releaseAt);
    QCOMPARE(key->text(), QStringLiteral("&&7"));
    QCOMPARE(open.dialog->focusWidget(), open.dialog->FocusHolder());
    QVERIFY(open.dialog->isVisible());
    QCOMPARE(open.dialog->KeyDialogResult(), -2);
    QCOMPARE(open.dialog->SelectedKey(), std::nullopt);
}

void KeySelectionDialogTest::secondButtonOnHeldKeyKeepsCaption()
{
    OpenDialog open;
    QVERIFY(open.Show());
    QPushButton* key = open.Key(59);
    const QPoint off(-20, key->height() / 2);
    QTest::mousePress(key, Qt::LeftButton);
    QTest::mousePress(key, Qt::RightButton);
    QTest::mouseRelease(key, Qt::RightButton, {}, off);
    QTest::mouseRelease(key, Qt::LeftButton, {}, off);
    QCOMPARE(key->text(), QStringLiteral("A"));
}

void KeySelectionDialogTest::resizeWhileHeldKeepsFontSize()
{
    OpenDialog open;
    QVERIFY(open.Show());
    QPushButton* held = open.Key(59);
    QPushButton* other = open.Key(60);
    const double before = held->font().pointSizeF();
    QTest::mousePress(held, Qt::LeftButton);
    open.dialog->setFixedSize(open.dialog->width() / 2, open.dialog->height() / 2);
    QCOMPARE(held->font().pointSizeF(), before);
    QVERIFY(other->font().pointSizeF() < before);
    QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(-20, 1));
    QCOMPARE(held->text(), QStringLiteral("A"));
}

void KeySelectionDialogTest::tooltips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tip");
    QTest::newRow("&&7 shows one ampersand") << 23 << QStringLiteral("&7");
    QTest::newRow("PScr") << 13 << QStringLiteral("Print Screen");
    QTest::newRow("keypad 7") << 54 << QStringLiteral("Keypad 7");
    QTest::newRow("mouse L") << 104 << QStringLiteral("Left Mouse");
    QTest::newRow("letter L") << 67 << QStringLiteral("L");
    QTest::newRow("quote key") << 69 << QStringLiteral("\" '");
    QTest::newRow("Not Used") << 107 << QStringLiteral("Not Used");
    QTest::newRow("Cancel has none") << 108 << QString();
}

void KeySelectionDialogTest::tooltips()
{
    QFETCH(int, index);
    QFETCH(QString, tip);
    OpenDialog open;
    QVERIFY(open.Show());
    QCOMPARE(open.Key(index)->toolTip(), tip);
}

// "&&7" must read "&7", and no caption may steal an Alt+letter shortcut.
void KeySelectionDialogTest::noCaptionMakesAShortcut()
{
    OpenDialog open;
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        QVERIFY2(QKeySequence::mnemonic(open.Key(i)->text()).isEmpty(),
                 qPrintable(open.Key(i)->text()));
    }
    QCOMPARE(open.Key(23)->text(), QStringLiteral("&&7"));
}

void KeySelectionDialogTest::everyOpeningStartsUnpicked()
{
    {
        KeySelectionDialog first;
        QCOMPARE(first.KeyDialogResult(), -2);
        first.show();
        QTest::mouseClick(first.Key(59), Qt::LeftButton);
        QCOMPARE(first.KeyDialogResult(), 4);
        // Shown again, the same dialog forgets its answer too.
        first.show();
        QCOMPARE(first.KeyDialogResult(), -2);
        first.close();
        QCOMPARE(first.SelectedKey(), std::nullopt);
    }
    KeySelectionDialog second;
    second.show();
    QCOMPARE(second.KeyDialogResult(), -2);
    QCOMPARE(second.SelectedKey(), std::nullopt);
    second.close();
    QCOMPARE(second.SelectedKey(), std::nullopt);
}

void KeySelectionDialogTest::windowSpansTheScreen()
{
    OpenDialog open;
    QVERIFY(open.Show());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const vpe::PixelRect want = vpe::DialogOuterRect(
        {screen.x(), screen.y(), screen.width(), screen.height()});
    const QRect frame = open.dialog->frameGeometry();
    QCOMPARE(frame, QRect(want.left, want.top, want.width, want.height));
    QCOMPARE(open.dialog->minimumSize(), open.dialog->maximumSize());
    QCOMPARE(open.dialog->windowTitle(), QStringLiteral("Key Selection"));
    const Qt::WindowFlags flags = open.dialog->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!open.dialog->windowIcon().isNull());
}

void KeySelectionDialogTest::fontsFollowTheLayout_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("A") << 59;
    QTest::newRow("Space") << 94;
    QTest::newRow("keypad 0") << 102;
    QTest::newRow("Cancel") << 108;
}

void KeySelectionDialogTest::fontsFollowTheLayout()
{
    QFETCH(int, index);
    OpenDialog open;
    QVERIFY(open.Show());
    const int w = open.dialog->width();
    const int h = open.dialog->height();
    const QPushButton* key = open.Key(index);
    const vpe::PixelRect place = vpe::ToPixels(vpe::KeyPlaceAt(index), w, h);
    QCOMPARE(key->geometry(), QRect(place.left, place.top, place.width, place.height));
    // The rule's size, or larger where the rule falls below a legible size.
    const double ruled = *vpe::KeyTextPointSize(index, vpe::KeyCap(index), w, h);
    if (ruled >= 8)
        QCOMPARE(key->font().pointSizeF(), ruled);
    else
        QVERIFY(key->font().pointSizeF() >= ruled);
    QCOMPARE(key->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(key->font().weight(), QFont::Normal);
    const vpe::PixelRect label = vpe::ToPixels(vpe::kLabelPlace, w, h);
    QCOMPARE(open.dialog->MouseHeading()->geometry(), QRect(label.left, label.top, label.width, label.height));
}

void KeySelectionDialogTest::outlineIsRedrawnNotAccumulated()
{
    OpenDialog open;
    QVERIFY(open.Show());
    auto bottomOf = [](const QWidget& w) {
        const vpe::MouseOutline o = vpe::MouseOutlineFor(w.width(), w.height());
        return QPoint(qRound(o.centreX), qRound(o.centreY + o.radiusY));
    };
    // The arc's lowest point is a dark pixel on the light dialog face, within a pixel.
    auto inked = [](const QImage& image, QPoint at) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (qGray(image.pixel(at + QPoint(0, dy))) < 128) {
                return true;
            }
        }
        return false;
    };
    const QPoint oldBottom = bottomOf(*open.dialog);
    QVERIFY(inked(open.dialog->grab().toImage(), oldBottom));
    open.dialog->setFixedSize(open.dialog->width(), open.dialog->height() * 4 / 3);
    const QImage after = open.dialog->grab().toImage();
    QVERIFY(inked(after, bottomOf(*open.dialog)));
    QVERIFY(!inked(after, oldBottom));
}

void KeySelectionDialogTest::captionsFitTheirKeys_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("1024 screen") << QSize(1024, 303);
    QTest::newRow("1280 screen") << QSize(1280, 379);
    QTest::newRow("1920 screen") << QSize(1920, 569);
    QTest::newRow("2560 screen") << QSize(2560, 758);
}

// The sizes come from a rule made for another font; ours must still fit every key.
void KeySelectionDialogTest::captionsFitTheirKeys()
{
    QFETCH(QSize, client);
    OpenDialog open;
    QVERIFY(open.Show());
    open.dialog->setFixedSize(client);
    QCOMPARE(open.dialog->size(), client);
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        const QPushButton* key = open.Key(i);
        const QFontMetrics metrics(key->font());
        const QString shown = QString(key->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        QVERIFY2(metrics.horizontalAdvance(shown) < key->width(), qPrintable(shown));
        QVERIFY2(metrics.height() < key->height(), qPrintable(shown));
        // Where the rule gives less than 8 points, the caption is as large as the key holds.
        const double ruled = *vpe::KeyTextPointSize(i, vpe::KeyCap(i), client.width(), client.height());
        if (ruled < 8) {
            QVERIFY2(key->font().pointSizeF() >= ruled, qPrintable(shown));
            QFont larger = key->font();
            larger.setPointSizeF(key->font().pointSizeF() + 0.5);
            const QFontMetricsF big(larger);
            QVERIFY2(big.horizontalAdvance(shown) > key->width() - 6 || big.height() > key->height() - 2,
                     qPrintable(shown));
        }
    }
    // The short words of the navigation block read at least as large as the legible minimum.
    if (client.width() <= 1280) {
        for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
            const QString caption = open.Key(i)->text();
            if (caption != QLatin1String("Home") && caption != QLatin1String("PgUp") && caption != QLatin1String("LCtrl") &&
                caption != QLatin1String("PScr"))
                continue;
#ifdef Q_OS_WIN
            // Under wine the offscreen platform hints its fonts to whole pixels, which can make
            // a caption a pixel wider than the key's room at 8 points: there the minimum holds
            // wherever 8 points fit inside the key's bevel.
            QFont legible = open.Key(i)->font();
            legible.setPointSizeF(8);
            const QFontMetricsF at8(legible);
            if (at8.horizontalAdvance(caption) > open.Key(i)->width() - 6 || at8.height() > open.Key(i)->height() - 2)
                continue;
#endif
            QVERIFY2(open.Key(i)->font().pointSizeF() >= 8, qPrintable(caption));
        }
    }
}

void KeySelectionDialogTest::namesTheInputAndMarksItsKey_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("held");  // index of the key the input holds now
    QTest::addColumn<int>("pick");
    QTest::newRow("Input7 holds A, picks B") << QStringLiteral("Input7") << 59 << 76;
    QTest::newRow("Rotary 3B unset, picks A") << QStringLiteral("Rotary 3B") << 107 << 59;
}

void KeySelectionDialogTest::namesTheInputAndMarksItsKey()
{
    QFETCH(QString, input);
    QFETCH(int, held);
    QFETCH(int, pick);
    OpenDialog open;
    open.dialog->ShowChoosingFor(input, vpe::KeyCodeForIndex(held));
    QVERIFY(open.Show());

    const QLabel* shown = open.dialog->ChoosingFor();
    QVERIFY(shown->isVisible());
    QVERIFY2(shown->text().contains(input), qPrintable(shown->text()));
    // In the last row, between "Not Used" and "Cancel".
    const QRect notUsed = open.Key(107)->geometry();
    const QRect cancel = open.Key(108)->geometry();
    QVERIFY(shown->geometry().left() > notUsed.right());
    QVERIFY(shown->geometry().right() < cancel.left());
    QCOMPARE(shown->geometry().top(), notUsed.top());
    // Marked by its face, not by the focus: no key has the focus at opening.
    QCOMPARE(open.dialog->CurrentKeyIndex(), held);
    QVERIFY(open.Key(held)->palette().color(QPalette::Button) != open.Key(pick)->palette().color(QPalette::Button));
    QCOMPARE(open.dialog->focusWidget(), open.dialog->FocusHolder());

    QTest::mouseClick(open.Key(pick), Qt::LeftButton);

    QCOMPARE(open.dialog->SelectedKey(), std::optional<int>(vpe::KeyCodeForIndex(pick)));
}

QTEST_MAIN(KeySelectionDialogTest)
#include "key_selection_dialog_test.moc"
