// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/config_image.h"
#include "core/key_codes.h"
#include <optional>

#include "keydialog/key_selection_dialog.h"
#include "tests/support/dark_palette.h"
#include "ui/contrast.h"
#include "keydialog/key_layout.h"

using namespace vpe;  // NOLINT(google-build-using-namespace)

namespace {

// The scan code the system reports with a key event: X11's keycode (evdev + 8) on Linux; on
// Windows the set-1 make code, which equals the evdev code for the keys pressed here except the
// extended ones (0x100 added to the code after the E0 prefix).
quint32 NativeScanCode(int evdev)
{
#ifdef Q_OS_WIN
    // Only keys whose make code is sent after an E0 prefix need a case. Keypad Enter (evdev 96),
    // for one, shares make code 0x1C with the main Enter (evdev 28), so it becomes 0x11C and the
    // two stay distinct. A new extended key used in these tests needs its own case here, or it
    // falls to the default and names another key.
    switch (evdev) {
    case 96:
        return 0x11C;  // keypad Enter
    case 100:
        return 0x138;  // Right Alt
    case 103:
        return 0x148;  // Up
    case 105:
        return 0x14B;  // Left
    case 106:
        return 0x14D;  // Right
    case 108:
        return 0x150;  // Down
    case 113:
        return 0x120;  // Mute
    default:
        return static_cast<quint32>(evdev);
    }
#else
    // The offset means evdev -8 comes out as scan code 0, which is how the "no scan code" row
    // builds an event without one.
    return static_cast<quint32>(evdev + 8);
#endif
}

// A shown dialog.
struct OpenDialog {
    // Built together with the struct, so a test can call ShowChoosingFor before the first Show.
    // The struct owns the dialog and destroys it, shown or not, when the test function returns,
    // including an early return from a failed check.
    std::unique_ptr<KeySelectionDialog> dialog = std::make_unique<KeySelectionDialog>();

    // Returns false if the window is not exposed before the wait times out, so callers wrap it in
    // QVERIFY. It may be called again after a pick to open the same dialog a second time.
    bool Show()
    {
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }
    // The pointer is borrowed from the dialog and dies with it. The index is the key's position in
    // the layout table, from 0 to kDialogKeyCount - 1, and not the code the key sends: A has index
    // 59 and code 4.
    QPushButton* Key(int index) const { return dialog->Key(index); }

    // A key of the real keyboard, as the window system reports it: its evdev code plus 8 as the
    // scan code, and what the layout calls it. Goes where the keyboard focus is.
    void Press(int evdev, int qtKey, Qt::KeyboardModifiers modifiers = {}) const
    {
        // The scan code and the Qt key are passed separately so that a test can make them
        // disagree, as a French layout does. The native virtual key and native modifiers stay 0,
        // and the event carries no text.
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, NativeScanCode(evdev), 0, 0);
        // sendEvent delivers the event before it returns and does not take ownership, so the event
        // can live on the stack and a test can read the dialog's answer on the next line.
        QApplication::sendEvent(Target(), &press);
    }
    void Release(int evdev, int qtKey, Qt::KeyboardModifiers modifiers = {}) const
    {
        // The target is looked up anew for the release, so if the press moved the focus, the
        // release goes to the newly focused key.
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, NativeScanCode(evdev), 0, 0);
        QApplication::sendEvent(Target(), &release);
    }
    void Stroke(int evdev, int qtKey) const
    {
        // An ordinary key is picked on its press, which hides the dialog, and the release is then
        // left out. A press that moves the focus, or a modifier key held on its own, leaves the
        // dialog visible, so the release follows.
        Press(evdev, qtKey);
        if (dialog->isVisible())
            Release(evdev, qtKey);
    }
    QWidget* Target() const
    {
        // QWidget::focusWidget gives the child that last received setFocus in this window, even
        // while the window is not active. The dialog itself stands in when no child has the focus.
        QWidget* focus = dialog->focusWidget();
        return focus != nullptr ? focus : dialog.get();
    }
    int FocusedKey() const
    {
        // Compares the focus widget with each key in turn, so the answer is a layout index that
        // tests can compare directly. It is -1 when the focus is on nothing or on a widget that is
        // not a key.
        for (int i = 0; i < vpe::kDialogKeyCount; ++i)
            if (dialog->focusWidget() == Key(i))
                return i;
        return -1;
    }
};

// evdev codes of the keys the tests press.
constexpr int kEvdevEsc = 1;
// The 7 of the top row; the keypad's 7 is a different place with its own code, 71. Tests use the
// pair to show that two keys reporting Qt::Key_7 are still told apart.
constexpr int kEvdev7 = 8;
constexpr int kEvdevTab = 15;
constexpr int kEvdevEnter = 28;
constexpr int kEvdevLeftCtrl = 29;
constexpr int kEvdevA = 30;
constexpr int kEvdevLeftShift = 42;
constexpr int kEvdevSpace = 57;
constexpr int kEvdevF5 = 63;
constexpr int kEvdevKeypad7 = 71;
constexpr int kEvdevKeypadEnter = 96;
constexpr int kEvdevRightAlt = 100;
constexpr int kEvdevUp = 103;
constexpr int kEvdevLeft = 105;
constexpr int kEvdevRight = 106;
constexpr int kEvdevDown = 108;
constexpr int kEvdevMute = 113;

// Asks for what a screen reader would be given. A missing interface yields "(none)" instead of an
// empty string, so that it cannot be mistaken for an interface whose text is empty.
QString AccessibleText(QObject* object, QAccessible::Text text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible != nullptr ? accessible->text(text) : QStringLiteral("(none)");
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner of the same name
// ending in _data runs once for each row that partner adds, and the rest run once. Each slot
// builds its own dialog, so no answer or focus carries over from one test or row to the next, and
// a new slot should keep to that.
class KeySelectionDialogTest final : public QObject {
    Q_OBJECT
private slots:
    void textsAreWholeAtEverySize_data();
    void textsAreWholeAtEverySize();
    void currentKeyReadsInEveryTheme_data();
    void currentKeyReadsInEveryTheme();
    void clickPicksTheKeysCode_data();
    void clickPicksTheKeysCode();
    void closeBoxCancels();
    void execReturnsAfterAPick();
    void realKeyPicksItself_data();
    void realKeyPicksItself();
    void keysTheBoardCannotSendPickNothing_data();
    void keysTheBoardCannotSendPickNothing();
    void chordPicksTheKeyWithItsModifiers_data();
    void chordPicksTheKeyWithItsModifiers();
    void chordTheInputCannotSendIsSaidAndNotTaken_data();
    void chordTheInputCannotSendIsSaidAndNotTaken();
    void modifierKeyAlonePicksItselfWhenLetGo_data();
    void modifierKeyAlonePicksItselfWhenLetGo();
    void arrowsMoveOverTheLayout_data();
    void arrowsMoveOverTheLayout();
    void enterPicksTheFocusedKeyAndEscapeCancels_data();
    void enterPicksTheFocusedKeyAndEscapeCancels();
    void focusOpensOnTheCurrentKey_data();
    void focusOpensOnTheCurrentKey();
    void tabWalksTheKeysInOrder();
    void keysHaveSpokenNames_data();
    void keysHaveSpokenNames();
    void keysKeepClearOfTheWindowEdges_data();
    void keysKeepClearOfTheWindowEdges();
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

// Pairs a layout index with the code a click on it must give. Captions alone would not tell some
// keys apart: there is an R among the letters (index 41, code 21) and an R on the mouse (index
// 106, code 234), and likewise for L.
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
    // Code 0 is a real answer, meaning the input sends nothing, and must not be confused with
    // having no answer. Cancel's -1 on the next row is not a key code at all.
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
    // The two results are checked against one number. For "Not Used", 0 gives an optional holding
    // 0 and an accepted dialog; for Cancel, -1 gives an empty optional and a rejected one. Hence
    // the test is code >= 0 and not code != 0.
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
    // Closing the window must end just as the Cancel key does: no key, and -1. That differs from
    // the -2 a dialog holds while nothing has been answered yet.
    QVERIFY(open.dialog->close());
    QCOMPARE(open.dialog->SelectedKey(), std::nullopt);
    QCOMPARE(open.dialog->KeyDialogResult(), -1);
    QVERIFY(!open.dialog->isVisible());
}

void KeySelectionDialogTest::execReturnsAfterAPick()
{
    KeySelectionDialog dialog;
    // exec() blocks in its own event loop, so the click has to be queued before it is called. The
    // zero timer fires once that loop runs; naming the dialog as context drops the click if the
    // dialog is gone by then.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(dialog.Key(107), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.SelectedKey(), std::optional<int>(0));
}

void KeySelectionDialogTest::realKeyPicksItself_data()
{
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("code");
    QTest::newRow("A") << kEvdevA << int(Qt::Key_A) << 4;
    QTest::newRow("F5") << kEvdevF5 << int(Qt::Key_F5) << 62;
    // Space is a key to send, not the focused button's activation.
    QTest::newRow("Space") << kEvdevSpace << int(Qt::Key_Space) << 44;
    // With Num Lock on, the keypad's 7 reports the same Qt key as the top row's 7. Only the scan
    // code separates them: evdev 71 must give 95, while evdev 8 gives 36.
    QTest::newRow("keypad 7 with Num Lock on") << kEvdevKeypad7 << int(Qt::Key_7) << 95;
    // The key's place decides, not what the layout calls it: the French "7" key types è.
    QTest::newRow("7 key on a French layout") << kEvdev7 << int(Qt::Key_Egrave) << 36;
    // The layout calls this key AltGr, yet it must come out as the Right Alt key. Stroke sends
    // both press and release, so the row holds whichever of the two makes the pick.
    QTest::newRow("Right Alt") << kEvdevRightAlt << int(Qt::Key_AltGr) << 230;
}

void KeySelectionDialogTest::realKeyPicksItself()
{
    QFETCH(int, evdev);
    QFETCH(int, qtKey);
    QFETCH(int, code);
    OpenDialog open;
    QVERIFY(open.Show());
    open.Stroke(evdev, qtKey);
    QCOMPARE(open.dialog->SelectedKey(), std::optional<int>(code));
    QVERIFY(!open.dialog->isVisible());
}

void KeySelectionDialogTest::keysTheBoardCannotSendPickNothing_data()
{
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("qtKey");
    // Mute has a valid scan code but no key on the dialog, so the lookup by place must find
    // nothing.
    QTest::newRow("Mute") << kEvdevMute << int(Qt::Key_VolumeMute);
    // A key made up by a program carries no scan code.
    QTest::newRow("no scan code") << -8 << int(Qt::Key_A);
}

void KeySelectionDialogTest::keysTheBoardCannotSendPickNothing()
{
    QFETCH(int, evdev);
    QFETCH(int, qtKey);
    OpenDialog open;
    QVERIFY(open.Show());
    open.Stroke(evdev, qtKey);
    QVERIFY(open.dialog->isVisible());
    // -2 is the "no answer yet" value. Together with the dialog still being visible, it shows the
    // key was ignored and not taken as a cancel, which would give -1.
    QCOMPARE(open.dialog->KeyDialogResult(), -2);
}

// "held" is the modifier state carried by the key event, and "modifiers" is what must be stored
// with the picked key. They differ where Qt reports a state that is no modifier for the input, as
// in the keypad and AltGr rows, where 0 is expected.
void KeySelectionDialogTest::chordPicksTheKeyWithItsModifiers_data()
{
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("modifiers");  // ModifierFlags bits picked with the key
    QTest::newRow("Control+F5") << kEvdevF5 << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ControlModifier) << 62
                                << int(vpe::kCtrl);
    QTest::newRow("Shift+A") << kEvdevA << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4
                             << int(vpe::kShift);
    QTest::newRow("Alt+Space") << kEvdevSpace << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier) << 44
                               << int(vpe::kAlt);
    QTest::newRow("Control+Alt+Shift+F5")
        << kEvdevF5 << int(Qt::Key_F5) << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << 62
        << int(vpe::kCtrl | vpe::kAlt | vpe::kShift);
    // Enter picks the focused key (L) with what is held with it.
    QTest::newRow("Control+Enter on L") << kEvdevEnter << int(Qt::Key_Return)
                                        << Qt::KeyboardModifiers(Qt::ControlModifier) << 15 << int(vpe::kCtrl);
    // Neither the keypad's mark nor AltGr's layout group is a modifier of the row.
    QTest::newRow("keypad 7") << kEvdevKeypad7 << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 95
                              << 0;
    QTest::newRow("7 typed with AltGr") << kEvdev7 << int(Qt::Key_BraceLeft)
                                        << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << 36 << 0;
    QTest::newRow("F5 alone") << kEvdevF5 << int(Qt::Key_F5) << Qt::KeyboardModifiers() << 62 << 0;
}

// A key typed with Control, Shift or Alt held is picked with them, as the row's boxes take them.
void KeySelectionDialogTest::chordPicksTheKeyWithItsModifiers()
{
    QFETCH(int, evdev);
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(int, code);
    QFETCH(int, modifiers);
    OpenDialog open;
    // Names the input and its present code, 0. The third argument, whether the input repeats, is
    // left at its default, under which these chords are accepted; the tests of refused chords pass
    // it explicitly.
    open.dialog->ShowChoosingFor(QStringLiteral("Input12"), 0);
    QVERIFY(open.Show());
    // Only in an active window does setFocus give a widget the keyboard focus at once; otherwise
    // Qt just remembers it for the next activation. So this comes before the focus is moved.
    QApplication::setActiveWindow(open.dialog.get());
    open.Key(67)->setFocus();  // the letter L
    // Only the press is sent, with the modifiers as flags and no separate events for the modifier
    // keys. The dialog must therefore read the held keys from the event itself and pick without
    // waiting for a release.
    open.Press(evdev, qtKey, held);
    QVERIFY(!open.dialog->isVisible());
    const std::optional<vpe::KeyChord> chord = open.dialog->SelectedChord();
    QVERIFY(chord.has_value());
    QCOMPARE(chord->code, code);
    QCOMPARE(int{chord->modifiers}, modifiers);
    // SelectedKey gives the code without its modifiers, so for Control+F5 it is 62 while the chord
    // is 62 with kCtrl. The two must agree on the code.
    QCOMPARE(open.dialog->SelectedKey(), std::optional<int>(code));
}

void KeySelectionDialogTest::chordTheInputCannotSendIsSaidAndNotTaken_data()
{
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<int>("focused");  // the key the note is about, which takes the focus
    QTest::addColumn<QString>("note");
    const QString repeating = QStringLiteral("Input12 repeats, so it sends no Control, Alt or Shift: ");
    // Looked up from the code so that the rows follow the layout table if keys are moved in it.
    const int f5 = vpe::DialogIndexForCode(62);
    QTest::newRow("Control+F5 for an input that repeats")
        << true << kEvdevF5 << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ControlModifier) << f5
        << repeating + QStringLiteral("Enter picks F5 alone, or untick Repeat first.");
    // Enter stands for the focused key, so the note has to speak of L, at index 67 where the test
    // puts the focus, and not of Enter.
    QTest::newRow("Shift+Enter on L for an input that repeats")
        << true << kEvdevEnter << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 67
        << repeating + QStringLiteral("Enter picks L alone, or untick Repeat first.");
    // "repeats" is false here: a Windows key chord is refused for an input that would accept
    // Control, Alt or Shift, and the note gives a different reason.
    QTest::newRow("Windows+F5") << false << kEvdevF5 << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::MetaModifier) << f5
                                << QStringLiteral(
                                       "The VELMOR-PE sends no Windows key with another key: Enter picks F5 alone.");
}

// A chord the input cannot send is not cut down unseen: the dialog stays, a line says why, the key
// takes the focus with the line as what a screen reader says of it, and Enter then picks it alone.
void KeySelectionDialogTest::chordTheInputCannotSendIsSaidAndNotTaken()
{
    QFETCH(bool, repeats);
    QFETCH(int, evdev);
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(int, focused);
    QFETCH(QString, note);
    OpenDialog open;
    open.dialog->ShowChoosingFor(QStringLiteral("Input12"), 0, repeats);
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    open.Key(67)->setFocus();
    // Checked before the press, so that the note seen afterwards is known to come from the refused
    // chord.
    QVERIFY(!open.dialog->ChordNote()->isVisible());

    open.Press(evdev, qtKey, held);

    QVERIFY(open.dialog->isVisible());
    // A refused chord is not an answer: the result must stay at -2, or a caller would take the key
    // without the modifiers that were asked for.
    QCOMPARE(open.dialog->KeyDialogResult(), -2);
    QVERIFY(open.dialog->ChordNote()->isVisible());
    QCOMPARE(open.dialog->ChordNote()->text(), note);
    // In the hint's place, whole.
    QVERIFY(!open.dialog->KeyboardHint()->isVisible());
    // The hint is hidden by now but keeps its geometry, so the two rectangles can still be
    // compared. Equal places mean that showing the note shifts nothing else in the dialog.
    QCOMPARE(open.dialog->ChordNote()->geometry(), open.dialog->KeyboardHint()->geometry());
    QCOMPARE(open.dialog->ChordNote()->toolTip(), QString());
    QCOMPARE(open.FocusedKey(), focused);
    QVERIFY2(AccessibleText(open.Key(focused), QAccessible::Description).contains(note),
             qPrintable(AccessibleText(open.Key(focused), QAccessible::Description)));
    QVERIFY(AccessibleText(open.dialog.get(), QAccessible::Description).contains(note));

    // The second, plain Enter follows the note's advice. The refused chord moved the focus to the
    // key it was about, so for Control+F5 this picks code 62 with no modifiers, even though the
    // focus began on L.
    open.Stroke(kEvdevEnter, Qt::Key_Return);
    QCOMPARE(open.dialog->SelectedChord(), std::optional<vpe::KeyChord>({vpe::KeyCodeForIndex(focused), 0}));

    // The next opening starts without the note.
    QVERIFY(open.Show());
    QVERIFY(!open.dialog->ChordNote()->isVisible());
    QVERIFY(open.dialog->KeyboardHint()->isVisible());
    QVERIFY(!AccessibleText(open.Key(focused), QAccessible::Description).contains(note));
}

// A modifier key has two uses: alone it is a key to pick, and with another key it changes that
// key. The dialog can tell which only when the modifier is let go, and each row plays one such
// sequence. A "focused" of -1 means the focus is not checked.
void KeySelectionDialogTest::modifierKeyAlonePicksItselfWhenLetGo_data()
{
    QTest::addColumn<int>("modifierEvdev");
    QTest::addColumn<int>("modifierKey");
    QTest::addColumn<int>("withEvdev");  // pressed while the modifier is held; 0 for none
    QTest::addColumn<int>("withKey");
    QTest::addColumn<int>("code");  // picked; -2 for nothing
    QTest::addColumn<int>("focused");  // the key focused afterwards while the dialog stays
    QTest::newRow("Left Shift alone") << kEvdevLeftShift << int(Qt::Key_Shift) << 0 << 0 << 225 << -1;
    QTest::newRow("Left Control alone") << kEvdevLeftCtrl << int(Qt::Key_Control) << 0 << 0 << 224 << -1;
    QTest::newRow("Control+A picks A") << kEvdevLeftCtrl << int(Qt::Key_Control) << kEvdevA << int(Qt::Key_A) << 4
                                       << -1;
    // Shift+Tab walks back from "Not Used" to the mouse's right button.
    QTest::newRow("Shift+Tab moves back")
        << kEvdevLeftShift << int(Qt::Key_Shift) << kEvdevTab << int(Qt::Key_Backtab) << -2 << 106;
}

void KeySelectionDialogTest::modifierKeyAlonePicksItselfWhenLetGo()
{
    QFETCH(int, modifierEvdev);
    QFETCH(int, modifierKey);
    QFETCH(int, withEvdev);
    QFETCH(int, withKey);
    QFETCH(int, code);
    QFETCH(int, focused);
    OpenDialog open;
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    open.Press(modifierEvdev, modifierKey);
    QVERIFY(open.dialog->isVisible());  // nothing picked while it is held
    // For Control+A the second key hides the dialog, so the release of Control below is skipped.
    // For a modifier alone this step is skipped, and that release makes the pick.
    if (withEvdev != 0)
        open.Stroke(withEvdev, withKey);
    if (open.dialog->isVisible())
        open.Release(modifierEvdev, modifierKey);
    QCOMPARE(open.dialog->KeyDialogResult(), code);
    // The dialog must be open exactly when there is no answer, in both directions.
    QCOMPARE(open.dialog->isVisible(), code == -2);
    if (focused >= 0)
        QCOMPARE(open.FocusedKey(), focused);
}

void KeySelectionDialogTest::arrowsMoveOverTheLayout_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("evdevs");
    QTest::addColumn<int>("to");
    QTest::newRow("A, right") << 59 << QList<int>{kEvdevRight} << 60;
    QTest::newRow("A, up, up") << 59 << QList<int>{kEvdevUp, kEvdevUp} << 17;
    QTest::newRow("Space, up") << 94 << QList<int>{kEvdevUp} << 79;
    QTest::newRow("Space, down") << 94 << QList<int>{kEvdevDown} << 107;
    // Index 57 goes to 104 and not to 58: arrows follow the places of the keys on screen, while
    // indexes run block by block. The row also crosses the gap between the keypad and the drawn
    // mouse.
    QTest::newRow("keypad +, right to the mouse") << 57 << QList<int>{kEvdevRight} << 104;
    // There is no wrapping: with nothing further left, the focus stays where it is.
    QTest::newRow("Esc, left stays at the edge") << 0 << QList<int>{kEvdevLeft} << 0;
}

void KeySelectionDialogTest::arrowsMoveOverTheLayout()
{
    QFETCH(int, from);
    QFETCH(QList<int>, evdevs);
    QFETCH(int, to);
    OpenDialog open;
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    open.Key(from)->setFocus();
    for (const int evdev : evdevs) {
        // Turns each evdev code into the Qt key a normal layout reports for it. Any code other
        // than up, down or left counts as right, so a row with another key would need its own
        // branch.
        const int qtKey = evdev == kEvdevUp     ? Qt::Key_Up
                          : evdev == kEvdevDown ? Qt::Key_Down
                          : evdev == kEvdevLeft ? Qt::Key_Left
                                                : Qt::Key_Right;
        open.Stroke(evdev, qtKey);
    }
    QCOMPARE(open.FocusedKey(), to);
    QVERIFY(open.dialog->isVisible());
    QCOMPARE(open.dialog->KeyDialogResult(), -2);
    // Moved as Tab moves, so that the focus frame shows.
    QVERIFY(open.dialog->testAttribute(Qt::WA_KeyboardFocusChange) || from == to);
}

// Enter and Escape work the dialog and do not pick themselves. With the focus on L, either Enter
// gives L's code, 15, and Escape gives -1. The dialog's Esc key, code 41, is therefore reached by
// a click or by focusing it.
void KeySelectionDialogTest::enterPicksTheFocusedKeyAndEscapeCancels_data()
{
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << kEvdevEnter << int(Qt::Key_Return) << 15;
    QTest::newRow("keypad Enter") << kEvdevKeypadEnter << int(Qt::Key_Enter) << 15;
    QTest::newRow("Escape") << kEvdevEsc << int(Qt::Key_Escape) << -1;
}

void KeySelectionDialogTest::enterPicksTheFocusedKeyAndEscapeCancels()
{
    QFETCH(int, evdev);
    QFETCH(int, qtKey);
    QFETCH(int, result);
    OpenDialog open;
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    open.Key(67)->setFocus();  // the letter L
    open.Stroke(evdev, qtKey);
    QVERIFY(!open.dialog->isVisible());
    QCOMPARE(open.dialog->KeyDialogResult(), result);
    // Callers may look at the QDialog result instead of the code, so accepted must go with a key
    // and rejected with a cancel.
    QCOMPARE(open.dialog->result(), result >= 0 ? QDialog::Accepted : QDialog::Rejected);
}

void KeySelectionDialogTest::focusOpensOnTheCurrentKey_data()
{
    QTest::addColumn<int>("current");  // KeyCode the input holds; -1 when the caller names none
    QTest::addColumn<int>("focused");
    QTest::newRow("A") << 4 << 59;
    QTest::newRow("Right Mouse") << 234 << 106;
    QTest::newRow("Not Used") << 0 << 107;
    // With no current key named, the focus falls back to "Not Used" at 107, the same place as for
    // code 0.
    QTest::newRow("nothing named") << -1 << 107;
}

void KeySelectionDialogTest::focusOpensOnTheCurrentKey()
{
    QFETCH(int, current);
    QFETCH(int, focused);
    OpenDialog open;
    // The current key has to be named before the dialog is shown, because this test is about where
    // the focus lands on opening. For -1 the call is left out altogether, which is the case of a
    // caller that names nothing.
    if (current >= 0)
        open.dialog->ShowChoosingFor(QStringLiteral("Input7"), current);
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    QCOMPARE(open.FocusedKey(), focused);
    // What a screen reader hears first is a named key.
    QVERIFY(!AccessibleText(open.dialog->focusWidget(), QAccessible::Name).isEmpty());
    // No key is a default button that Enter would press wherever the focus is.
    for (int i = 0; i < vpe::kDialogKeyCount; ++i)
        QVERIFY(!open.Key(i)->isDefault());
}

void KeySelectionDialogTest::textsAreWholeAtEverySize_data()
{
    QTest::addColumn<QSize>("screen");  // in device pixels
    QTest::addColumn<double>("scale");  // QT_SCALE_FACTOR: the screen Qt lays out is this much smaller
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
        for (const double scale : {1.0, 1.5, 2.0})
            QTest::addRow("%dx%d at %.1f", screen.width(), screen.height(), scale) << screen << scale;
}

void KeySelectionDialogTest::textsAreWholeAtEverySize()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    OpenDialog open;
    // The longest of what it says: the last AUX entry, and a key with a long name.
    open.dialog->ShowChoosingFor(QStringLiteral("Rotary 5B"), 234);
    QVERIFY(open.Show());
    // Works out the window for a screen of the row's size in Qt's scaled units, whatever screen
    // the test really runs on. For 1366x768 at 1.5 that is 910x512, with fractions cut off.
    // Scaling thus makes the window smaller for the same text, which is the hard case.
    const vpe::PixelRect outer = vpe::DialogOuterRect(
        {0, 0, static_cast<int>(screen.width() / scale), static_cast<int>(screen.height() / scale)});
    open.dialog->setFixedSize(outer.width, outer.height);
    QCoreApplication::processEvents();
    // Lays the text out in the label's own font, alignment and wrapping, and compares the space
    // needed with the space inside the label. Text that wraps mostly grows in height, but one long
    // word can still be too wide, so both are checked. QVERIFY2 returns only from this lambda: a
    // failure is recorded and the caller goes on to the next label.
    const auto whole = [](const QLabel* label) {
        const QRect room = label->contentsRect();
        const int flags =
            static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5")
                                .arg(label->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    };
    for (const QLabel* label : {open.dialog->MouseHeading(), open.dialog->KeyboardHint(), open.dialog->ChoosingFor()})
        whole(label);

    // The longest note on a chord: Control+Enter on Print Screen for the last input, which repeats.
    open.dialog->ShowChoosingFor(QStringLiteral("Input36"), 0, true);
    open.Key(vpe::DialogIndexForCode(70))->setFocus();
    open.Press(kEvdevEnter, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(open.dialog->ChordNote()->isVisible());
    whole(open.dialog->ChordNote());
}

void KeySelectionDialogTest::currentKeyReadsInEveryTheme_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("dark theme") << vpe::test::DarkPalette();
    QTest::newRow("light theme") << QApplication::style()->standardPalette();
}

void KeySelectionDialogTest::currentKeyReadsInEveryTheme()
{
    QFETCH(QPalette, palette);
    // Must be a named variable declared before the dialog: it then takes effect before the dialog
    // works out its colours and lasts until after the dialog is destroyed.
    const vpe::test::ScopedPalette theme(palette);
    OpenDialog open;
    open.dialog->ShowChoosingFor(QStringLiteral("Input7"), 4);
    QVERIFY(open.Show());
    // The colours the key is drawn in: its face marked, its caption on it.
    const QPalette& marked = open.Key(59)->palette();
    // Code 4 marks key 59, and its neighbour 58 is an ordinary key. If the two faces were the same
    // colour, the mark could not be seen and the contrast check below would prove little.
    QVERIFY(marked.color(QPalette::Button) != open.Key(58)->palette().color(QPalette::Button));
    // Both groups are checked because the dialog may be drawn while another window is active. The
    // caption's colour has to suit the marked face, not the plain one, in each of them.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const double ratio =
            vpe::ContrastRatio(marked.color(group, QPalette::ButtonText), marked.color(group, QPalette::Button));
        QVERIFY2(ratio >= vpe::kTextContrast, qPrintable(QString::number(ratio)));
    }
}

void KeySelectionDialogTest::tabWalksTheKeysInOrder()
{
    OpenDialog open;
    QVERIFY(open.Show());
    QApplication::setActiveWindow(open.dialog.get());
    // With no input named, the focus opens on 107, so a single Tab must reach Cancel at 108.
    open.Stroke(kEvdevTab, Qt::Key_Tab);
    QCOMPARE(open.FocusedKey(), 108);
    // The whole chain: keys 0..108, then the label, which never takes the focus.
    QWidget* w = open.Key(0);
    for (int i = 1; i < vpe::kDialogKeyCount; ++i) {
        // nextInFocusChain steps through every widget, also those that refuse the focus. Any
        // widget created or ordered between two keys would therefore fail here, even if Tab
        // skipped it.
        w = w->nextInFocusChain();
        QCOMPARE(w, open.Key(i));
    }
    QCOMPARE(open.dialog->MouseHeading()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(open.dialog->KeyboardHint()->focusPolicy(), Qt::NoFocus);
}

// Spoken names are separate from captions and from tooltips. Key 23 shows "&7" but is heard as
// "7", and the mouse's left button is heard as "Left Mouse Button" where its tooltip says "Left
// Mouse".
void KeySelectionDialogTest::keysHaveSpokenNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("A") << 59 << QStringLiteral("A");
    QTest::newRow("PScr") << 13 << QStringLiteral("Print Screen");
    // Heard as the character it types, not as its caption.
    QTest::newRow("&&7") << 23 << QStringLiteral("7");
    QTest::newRow("keypad 7") << 54 << QStringLiteral("Keypad 7");
    QTest::newRow("letter L") << 67 << QStringLiteral("L");
    QTest::newRow("mouse L") << 104 << QStringLiteral("Left Mouse Button");
    QTest::newRow("mouse R") << 106 << QStringLiteral("Right Mouse Button");
    QTest::newRow("Not Used") << 107 << QStringLiteral("Not Used");
    QTest::newRow("Cancel") << 108 << QStringLiteral("Cancel");
}

void KeySelectionDialogTest::keysHaveSpokenNames()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    OpenDialog open;
    open.dialog->ShowChoosingFor(QStringLiteral("Input7"), 4);
    QVERIFY(open.Show());
    QCOMPARE(AccessibleText(open.Key(index), QAccessible::Name), name);
    // The interface can be used without a null check because a missing one gives "(none)" above,
    // which matches no row and ends the test there.
    QCOMPARE(QAccessible::queryAccessibleInterface(open.Key(index))->role(), QAccessible::Button);
    // The key the input sends now says so; the dialog says which input and how to pick.
    const QString description = AccessibleText(open.Key(index), QAccessible::Description);
    // Compares two booleans, so it demands the phrase on the current key, index 59 for code 4, and
    // equally demands its absence on each other row's key.
    QCOMPARE(description.contains(QStringLiteral("sends now")), index == 59);
    const QString about = AccessibleText(open.dialog.get(), QAccessible::Description);
    QVERIFY2(about.contains(QStringLiteral("Input7")) && about.contains(QStringLiteral("Enter")), qPrintable(about));
}

void KeySelectionDialogTest::keysKeepClearOfTheWindowEdges_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("1024 screen") << QSize(1024, 280);
    QTest::newRow("1920 screen") << QSize(1920, 545);
}

void KeySelectionDialogTest::keysKeepClearOfTheWindowEdges()
{
    QFETCH(QSize, client);
    OpenDialog open;
    QVERIFY(open.Show());
    open.dialog->setFixedSize(client);
    // Starts as a null rectangle, which adds nothing to a union, and grows into the smallest
    // rectangle that holds all the keys.
    QRect keys;
    for (int i = 0; i < vpe::kDialogKeyCount; ++i)
        keys |= open.Key(i)->geometry();
    // The right mouse button's frame is its own, not the window's edge; the same on every side.
    QVERIFY(open.Key(106)->geometry().right() <= client.width() - 3);
    QCOMPARE(keys.right(), open.Key(106)->geometry().right());
    const int left = keys.left();
    // QRect::right() is the last column inside the rectangle, so 1 is taken off the width. At 1024
    // wide with the keys ending at column 1021, the gap is 1024 - 1 - 1021 = 2, which can be
    // compared with keys.left(). One pixel of difference is allowed for rounding.
    const int right = client.width() - 1 - keys.right();
    QVERIFY(left >= 2 && qAbs(left - right) <= 1);
    QVERIFY(keys.top() >= 2 && client.height() - 1 - keys.bottom() >= 2);
}

// Holds the presses that must not pick: any button other than the left, or the left let go outside
// the key. The left button released on its key is missing because it picks, which the click test
// covers.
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
    // Key 23 is used because its caption holds a doubled ampersand, so the test also shows that
    // the caption comes back exactly as it was and not as it is displayed.
    QPushButton* key = open.Key(23);
    QTest::mousePress(key, button);
    QCOMPARE(key->text(), QString());
    // An x of -20 lies left of the key, so the button is let go outside it.
    const QPoint releaseAt = releaseOnKey ? key->rect().center() : QPoint(-20, key->height() / 2);
    QTest::mouseRelease(key, button, {}, releaseAt);
    QCOMPARE(key->text(), QStringLiteral("&&7"));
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
    // The caption is already blank when this press arrives. Were it to store the caption afresh,
    // it would store the blank, and the releases would put back nothing in place of "A".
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
    // The held key shows no caption, but its font must not change under the mouse, while key 60
    // shrinks with the window. So the resize has to treat the pressed key apart from the others.
    QCOMPARE(held->font().pointSizeF(), before);
    QVERIFY(other->font().pointSizeF() < before);
    // Let go outside the key, so the dialog stays open and the caption can be read.
    QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(-20, 1));
    QCOMPARE(held->text(), QStringLiteral("A"));
}

void KeySelectionDialogTest::tooltips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tip");
    // The caption is "&&7" because a button reads a single ampersand as a shortcut mark. The
    // tooltip must hold the text as it appears, with one.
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
        // QKeySequence::mnemonic reads a text as a button does: "&7" would give Alt+7, while "&&7"
        // gives an empty sequence. The dialog need not be shown, as the captions are set when it
        // is built.
        QVERIFY2(QKeySequence::mnemonic(open.Key(i)->text()).isEmpty(), qPrintable(open.Key(i)->text()));
    }
    QCOMPARE(open.Key(23)->text(), QStringLiteral("&&7"));
}

void KeySelectionDialogTest::everyOpeningStartsUnpicked()
{
    {
        // The inner scope destroys this dialog before the second is built, so an answer found in
        // the second could only come from state shared between dialogs.
        KeySelectionDialog first;
        QCOMPARE(first.KeyDialogResult(), -2);
        first.show();
        QTest::mouseClick(first.Key(59), Qt::LeftButton);
        QCOMPARE(first.KeyDialogResult(), 4);
        // Shown again, the same dialog forgets its answer too.
        first.show();
        QCOMPARE(first.KeyDialogResult(), -2);
        // After the reopening and a close, the earlier pick of A must not reappear as the answer.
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
    const vpe::PixelRect want = vpe::DialogOuterRect({screen.x(), screen.y(), screen.width(), screen.height()});
    // The frame, title bar included, is compared with the wanted rectangle, because
    // DialogOuterRect describes the whole window and not only the area of the keys.
    const QRect frame = open.dialog->frameGeometry();
    QCOMPARE(frame, QRect(want.left, want.top, want.width, want.height));
    // Equal minimum and maximum sizes are how setFixedSize works, so this shows that the user
    // cannot resize the window.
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
    // Key places are relative to an area within the window, not to the window itself. The expected
    // rectangles must go through KeyboardArea and then ToPixelsIn, or they would be off by the
    // margin around the keys.
    const vpe::PixelRect area = vpe::KeyboardArea(open.dialog->width(), open.dialog->height());
    const QPushButton* key = open.Key(index);
    const vpe::PixelRect place = vpe::ToPixelsIn(vpe::KeyPlaceAt(index), area);
    QCOMPARE(key->geometry(), QRect(place.left, place.top, place.width, place.height));
    // The rule's size, or larger where the rule falls below a legible size.
    const double ruled = *vpe::KeyTextPointSize(index, vpe::KeyCap(index), area.width, area.height);
    if (ruled >= 8)
        QCOMPARE(key->font().pointSizeF(), ruled);
    else
        QVERIFY(key->font().pointSizeF() >= ruled);
    // QFont::family() returns the family asked for, not the one found on the system, so this holds
    // on a machine without Courier New.
    QCOMPARE(key->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(key->font().weight(), QFont::Normal);
    const vpe::PixelRect label = vpe::ToPixelsIn(vpe::kLabelPlace, area);
    QCOMPARE(open.dialog->MouseHeading()->geometry(), QRect(label.left, label.top, label.width, label.height));
}

void KeySelectionDialogTest::outlineIsRedrawnNotAccumulated()
{
    OpenDialog open;
    QVERIFY(open.Show());
    // The lowest point of the arc is its centre moved down by the vertical radius. The outline is
    // computed relative to the keyboard area, so the area's corner is added to get a position in
    // the window.
    auto bottomOf = [](const QWidget& w) {
        const vpe::PixelRect area = vpe::KeyboardArea(w.width(), w.height());
        const vpe::MouseOutline o = vpe::MouseOutlineFor(area.width, area.height);
        return QPoint(area.left + qRound(o.centreX), area.top + qRound(o.centreY + o.radiusY));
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
    // Multiplies before dividing, so the integer result loses less than a pixel: 300 becomes 400.
    // The greater height moves the arc's lowest point, leaving its old place to be checked for
    // left-over ink.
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
    // Makes sure the window really took the row's size; otherwise the fits below would be measured
    // at some other size.
    QCOMPARE(open.dialog->size(), client);
    for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
        const QPushButton* key = open.Key(i);
        const QFontMetrics metrics(key->font());
        // The caption is measured as drawn: "&&7" shows as "&7", and counting both ampersands
        // would make it seem too wide.
        const QString shown = QString(key->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        QVERIFY2(metrics.horizontalAdvance(shown) < key->width(), qPrintable(shown));
        QVERIFY2(metrics.height() < key->height(), qPrintable(shown));
        // Where the rule gives less than 8 points, the caption is as large as the key holds.
        const vpe::PixelRect area = vpe::KeyboardArea(client.width(), client.height());
        const double ruled = *vpe::KeyTextPointSize(i, vpe::KeyCap(i), area.width, area.height);
        if (ruled < 8) {
            QVERIFY2(key->font().pointSizeF() >= ruled, qPrintable(shown));
            QFont larger = key->font();
            larger.setPointSizeF(key->font().pointSizeF() + 0.5);
            // Half a point more must no longer fit, either across or down, once 6 pixels of width
            // and 2 of height are set aside. On a key 40 wide and 20 high, the larger caption has
            // to be over 34 wide or over 18 high. Fractional metrics are used because so small a
            // step may be less than a whole pixel.
            const QFontMetricsF big(larger);
            QVERIFY2(big.horizontalAdvance(shown) > key->width() - 6 || big.height() > key->height() - 2,
                     qPrintable(shown));
        }
    }
    // The short words of the navigation block read at least as large as the legible minimum.
    if (client.width() <= 1280) {
        for (int i = 0; i < vpe::kDialogKeyCount; ++i) {
            const QString caption = open.Key(i)->text();
            if (caption != QLatin1String("Home") && caption != QLatin1String("PgUp") &&
                caption != QLatin1String("LCtrl") && caption != QLatin1String("PScr"))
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
    // Index 107 is "Not Used", code 0: an input that sends nothing still has a current key to
    // mark.
    QTest::newRow("Rotary 3B unset, picks A") << QStringLiteral("Rotary 3B") << 107 << 59;
}

void KeySelectionDialogTest::namesTheInputAndMarksItsKey()
{
    QFETCH(QString, input);
    QFETCH(int, held);
    QFETCH(int, pick);
    OpenDialog open;
    // Takes a code, while the table holds indexes, so A's 59 is turned into 4 here.
    // CurrentKeyIndex below must lead back to 59.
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
    // Marked by its face, which stays when the focus moves on.
    QCOMPARE(open.dialog->CurrentKeyIndex(), held);
    QVERIFY(open.Key(held)->palette().color(QPalette::Button) != open.Key(pick)->palette().color(QPalette::Button));

    QTest::mouseClick(open.Key(pick), Qt::LeftButton);

    // The answer is the newly clicked key and not the marked one: holding A and clicking key 76
    // gives the code of B.
    QCOMPARE(open.dialog->SelectedKey(), std::optional<int>(vpe::KeyCodeForIndex(pick)));
}

// Supplies main(), which creates the QApplication that widgets and palettes need and runs the
// slots. The generated .moc is included below it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(KeySelectionDialogTest)
#include "key_selection_dialog_test.moc"
