// SPDX-License-Identifier: MIT
// The input grid: geometry, the Repeat interlock, the modified flag, key buttons, scrolling.
#include <QScrollBar>
#include <QAccessible>
#include <QtTest>

#include "editor/widgets/border_panel.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/widgets/key_button.h"
#include "editor/widgets/row_label.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Row state as letters: R Repeat, C Control, A Alt, S Shift.
QString StateOf(const MainWindow& window, int i)
{
    // The letters come out in the fixed order R, C, A, S, so expected states must be written that
    // way: "CAS", not "SAC".
    QString s;
    s += RowOf(window, i).repeat->isChecked() ? "R" : "";
    s += RowOf(window, i).ctrl->isChecked() ? "C" : "";
    s += RowOf(window, i).alt->isChecked() ? "A" : "";
    s += RowOf(window, i).shift->isChecked() ? "S" : "";
    return s;
}

// Turns a letter of StateOf back into its check box; a letter other than R, C or A gives Shift.
QCheckBox* BoxOf(const MainWindow& window, int i, QChar letter)
{
    switch (letter.toLatin1()) {
    case 'R':
        return RowOf(window, i).repeat;
    case 'C':
        return RowOf(window, i).ctrl;
    case 'A':
        return RowOf(window, i).alt;
    default:
        return RowOf(window, i).shift;
    }
}

// Puts a row into a state by clicks that the interlock lets stand.
void Click(MainWindow& window, int i, const QString& letters)
{
    // Each click runs the interlock, so the order of letters counts: "RC" would end as "C",
    // because Control clears Repeat.
    for (const QChar letter : letters)
        BoxOf(window, i, letter)->click();
}

}  // namespace

// Each test builds its own EditorFixture, so no rows, scroll position or scripted answers pass
// from one test to the next, and a test can be run alone.
class GridTest final : public QObject {
    Q_OBJECT
private slots:
    void rowsSitOnTheDesignGrid();
    void drawingSurvivesRepaints();
    void interlock_data();
    void interlock();
    void everyBoxMarksModified_data();
    void everyBoxMarksModified();
    void keyButton_data();
    void keyButton();
    void chordFromTheKeyDialogSetsTheBoxes_data();
    void chordFromTheKeyDialogSetsTheBoxes();
    void keyboardOpensTheKeyDialog_data();
    void keyboardOpensTheKeyDialog();
    void oneKeyChoiceAtATime_data();
    void oneKeyChoiceAtATime();
    void tabGoesAlongARowThenToTheNextRow();
    void ampersandCaptionIsLiteral();
    void scrollRange_data();
    void scrollRange();
    void shrinkingKeepsTheValueInRange();
    void wheelOverTheRowsScrolls();
    void focusedRowComesIntoView_data();
    void focusedRowComesIntoView();
};

void GridTest::rowsSitOnTheDesignGrid()
{
    EditorFixture f;
    const MainWindow& window = *f.window;
    const WindowParts parts(window);
    // The width is read from the window, not fixed; the columns to the right of the labels are
    // placed from it.
    const int lcw = RowOf(window, 0).label->width();  // the label column
    // The first two rows show the 25 pixel pitch, and the last shows that it holds to the end.
    for (int i : {0, 1, 35}) {
        QCOMPARE(RowOf(window, i).label->EntryName(), QStringLiteral("Input%1").arg(i + 1));
        QCOMPARE(RowOf(window, i).repeat->geometry(), QRect(1, 25 * i + 4, 65, 17));
        QCOMPARE(RowOf(window, i).ctrl->geometry(), QRect(66, 25 * i + 4, 66, 17));
        QCOMPARE(RowOf(window, i).alt->geometry(), QRect(132, 25 * i + 4, 41, 17));
        QCOMPARE(RowOf(window, i).shift->geometry(), QRect(173, 25 * i + 4, 50, 17));
        QCOMPARE(RowOf(window, i).label->geometry(), QRect(224, 25 * i + 4, lcw, 17));
        QCOMPARE(RowOf(window, i).key->geometry(), QRect(226 + lcw, 25 * i + 1, 107, 24));
    }
    // The inner panel ends exactly at the key buttons' right edge; 36 rows and one line.
    QCOMPARE(parts.inputRows->size(), QSize(lcw + 333, 901));
    QVERIFY(parts.inputRows->Lines().contains(QLine(223, 0, 223, 901)));
    QVERIFY(parts.inputRows->Lines().contains(QLine(0, 900, lcw + 333, 900)));
    // One vertical rule and a line under each of the 36 rows.
    QCOMPARE(parts.inputRows->Lines().size(), 37);
    // Every label fits its column.
    for (int i = 0; i < 36; ++i) {
        const RowLabel* label = RowOf(window, i).label;
        QVERIFY(label->fontMetrics().horizontalAdvance(label->EntryName()) + 1 <= lcw);
    }
}

void GridTest::drawingSurvivesRepaints()
{
    EditorFixture f;
    const WindowParts parts(*f.window);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    // The second pass catches lines or text that are painted once and lost on the next repaint.
    for (int pass = 0; pass < 2; ++pass) {
        parts.inputRows->repaint();
        const QImage image = parts.inputRows->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // Takes layout coordinates and scales them to the grabbed image, which is in device
        // pixels. At a ratio of 2, the point (223, 12) is read at (446, 24).
        const auto at = [&](int x, int y) { return image.pixelColor(qRound(x * dpr), qRound(y * dpr)); };
        // The vertical rule left of the labels and a row line under row 2.
        QCOMPARE(at(223, 12), QColor(170, 170, 170));
        // Row 2 is the third row, so its line is at 3 * 25 = 75.
        QCOMPARE(at(20, 75), QColor(170, 170, 170));
        // Some ink of "Input3" in its cell.
        const QImage label = RowOf(*f.window, 2).label->grab().toImage();
        bool ink = false;
        // Any pixel darker than gray level 100 counts as text, and the first one found ends both
        // loops.
        for (int y = 0; y < label.height() && !ink; ++y)
            for (int x = 0; x < label.width() && !ink; ++x)
                ink = qGray(label.pixel(x, y)) < 100;
        QVERIFY(ink);
    }
}

void GridTest::interlock_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("after");
    // The stored byte has 8 set while the row does not repeat, and Control adds 1, Shift 2 and Alt
    // 4. Control with Alt is therefore 8 + 1 + 4 = 13, and a repeating row is 0.
    QTest::addColumn<int>("flags");
    QTest::newRow("Control on a repeating row") << "R"
                                                << "C"
                                                << "C" << 9;
    QTest::newRow("Alt on a repeating row") << "R"
                                            << "A"
                                            << "A" << 12;
    QTest::newRow("Shift on a repeating row") << "R"
                                              << "S"
                                              << "S" << 10;
    QTest::newRow("Repeat on a row with every modifier") << "CAS"
                                                         << "R"
                                                         << "R" << 0;
    QTest::newRow("Repeat off leaves nothing") << "R"
                                               << "R"
                                               << "" << 8;
    QTest::newRow("Shift off keeps Alt") << "AS"
                                         << "S"
                                         << "A" << 12;
    // Clearing the last modifier must not bring Repeat back, so the byte stays at 8 and does not
    // fall to 0.
    QTest::newRow("Control off re-checks nothing") << "C"
                                                   << "C"
                                                   << "" << 8;
    QTest::newRow("second modifier") << "C"
                                     << "A"
                                     << "CA" << 13;
}

void GridTest::interlock()
{
    QFETCH(QString, before);
    QFETCH(QString, box);
    QFETCH(QString, after);
    QFETCH(int, flags);
    EditorFixture f;
    MainWindow& window = *f.window;
    // The neighbors on both sides get the same state, so a click that reaches the wrong row shows
    // up as a change there.
    for (int i : {16, 17, 18})
        Click(window, i, before);
    // The clicks above have already marked the document; without this reset the last check would
    // prove nothing.
    f.window->Doc().SetModified(false);

    BoxOf(window, 17, box.at(0))->click();

    QCOMPARE(StateOf(window, 17), after);
    // The byte in the image is checked as well as the boxes, since the two could drift apart.
    QCOMPARE(window.Doc().Image()[vpe::FlagsOffset(17)], flags);
    QCOMPARE(StateOf(window, 16), before);
    QCOMPARE(StateOf(window, 18), before);
    QVERIFY(f.window->Doc().Modified());
}

void GridTest::everyBoxMarksModified_data()
{
    QTest::addColumn<QString>("name");
    // These are object names, which findChild needs to match exactly.
    for (const char* name : {"ChkRepeat(5)", "ChkCtrl(5)", "ChkAlt(5)", "ChkShift(5)", "RChkCtrl(3)", "RChkAlt(3)",
                             "RChkShift(3)", "Check1", "Check2", "Check3", "Check4", "Check5"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Includes "Active High" and the AUX rows' modifiers, whose changes would otherwise be lost
// without a save prompt.
void GridTest::everyBoxMarksModified()
{
    QFETCH(QString, name);
    EditorFixture f;
    const WindowParts parts(*f.window);
    // Only the AUX rows' names start with R; ChkRepeat starts with C and needs no rotary rows.
    if (name.startsWith('R'))
        parts.rotary5OnAux->setChecked(true);  // AUX rows on screen
    auto* box = f.window->findChild<QCheckBox*>(name);
    QVERIFY(box != nullptr);
    // The box must start unchecked for the first click to check it. The flag is cleared before
    // each click, so checking and unchecking must each set it.
    for (bool state : {true, false}) {
        f.window->Doc().SetModified(false);
        box->click();
        QCOMPARE(box->isChecked(), state);
        QVERIFY2(f.window->Doc().Modified(), state ? "checking" : "unchecking");
    }
}

void GridTest::keyButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("code");
    QTest::newRow("Esc on input 1") << "SKey(0)" << 41 << "Esc" << 41;
    // 0 is a real choice that empties the row, which is why a cancel is given as -1.
    QTest::newRow("Not Used on input 36") << "SKey(35)" << 0 << "Not Used" << 0;
    // Rotary keys are numbered in pairs, A then B, so 5 = 2 * 2 + 1 is the B key of the third
    // rotary.
    QTest::newRow("mouse on Rotary 3B") << "Rkey(5)" << 232 << "Left Mouse" << 232;
    QTest::newRow("cancel on input 2") << "SKey(1)" << -1 << "F5" << 62;
    QTest::newRow("cancel on Rotary 1A") << "Rkey(0)" << -1 << "F5" << 62;
}

void GridTest::keyButton()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(int, code);
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    parts.rotary5OnAux->setChecked(true);
    auto* key = window.findChild<KeyButton*>(button);
    QVERIFY(key != nullptr);
    // From "SKey(35)" the section after the bracket is "35)", and dropping the last character
    // leaves 35.
    const int index = button.section('(', 1).chopped(1).toInt();
    window.Doc().SetKey(button.startsWith('R') ? vpe::kInputCount + index : index,
                        62);  // what a cancel must leave alone
    // A ticked box on input 2 shows that neither choosing a key alone nor canceling touches the
    // modifiers.
    RowOf(window, 1).ctrl->setChecked(true);
    window.show();
    // The focus check at the end only works in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // SetKey and the ticked box count as edits too, so the flag is cleared just before the click.
    f.window->Doc().SetModified(false);
    f.prompts.keys = {{answer}};

    QTest::mouseClick(key, Qt::LeftButton);

    // The scripted answer has been used up, so the dialog was really asked; a click that did
    // nothing could otherwise pass for a cancel.
    QCOMPARE(f.prompts.keys.size(), 0U);
    QCOMPARE(key->text(), caption);
    QCOMPARE(int{key->KeyCode()}, code);
    // Any answer from 0 up is a change, because the row held 62 before and no row of the table
    // answers 62. A cancel must leave the document unmodified.
    QCOMPARE(f.window->Doc().Modified(), answer >= 0);
    QCOMPARE(StateOf(window, 1), QStringLiteral("C"));
    // The keyboard goes on from the row it was in.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(key));
}

void GridTest::chordFromTheKeyDialogSetsTheBoxes_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("before");  // the row's boxes, ticked before the dialog opens
    QTest::addColumn<int>("modifiers");  // typed with F5 in the dialog
    QTest::addColumn<bool>("repeats");  // what the dialog is told of the row
    QTest::addColumn<QString>("after");
    QTest::newRow("Control+F5") << 11 << "" << int(vpe::kCtrl) << false << "C";
    // Typed modifiers replace the ticked ones and are not added to them, so Shift goes.
    QTest::newRow("Control+F5 where Shift was ticked") << 11 << "S" << int(vpe::kCtrl) << false << "C";
    QTest::newRow("Control+Alt+Shift+F5") << 11 << "" << int(vpe::kCtrl | vpe::kAlt | vpe::kShift) << false << "CAS";
    // A key typed without modifiers says nothing about the boxes, so Control and Alt stay.
    QTest::newRow("F5 alone keeps the boxes") << 11 << "CA" << 0 << false << "CA";
    QTest::newRow("F5 alone for an input that repeats") << 11 << "R" << 0 << true << "R";
    QTest::newRow("Shift+F5 on Rotary 1B") << vpe::kInputCount + 1 << "" << int(vpe::kShift) << false << "S";
}

// Ctrl+F5 typed in the key dialog gives the row F5 and ticks Control, in one undo step; a key
// typed alone leaves the boxes as they were.
void GridTest::chordFromTheKeyDialogSetsTheBoxes()
{
    QFETCH(int, entry);
    QFETCH(QString, before);
    QFETCH(int, modifiers);
    QFETCH(bool, repeats);
    QFETCH(QString, after);
    EditorFixture f;
    WindowParts(*f.window).rotary5OnAux->setChecked(true);
    Click(*f.window, entry, before);
    // Taken after the boxes are ticked, so that one undo must lead back to exactly this state.
    const vpe::ConfigImage held = f.document.Image();
    f.prompts.keys = {{62, static_cast<std::uint8_t>(modifiers)}};

    RowOf(*f.window, entry).key->click();

    QCOMPARE(f.prompts.keyRequests.size(), 1U);
    QCOMPARE(f.prompts.keyRequests[0].repeats, repeats);
    QCOMPARE(f.document.EntryKey(entry), 62);
    QCOMPARE(RowOf(*f.window, entry).key->text(), QStringLiteral("F5"));
    QCOMPARE(StateOf(*f.window, entry), after);
    // A single undo has to take back the key and the boxes together. If they were two steps, the
    // image would still differ from the held one here.
    f.document.Undo();
    QCOMPARE(f.document.Image(), held);
    QCOMPARE(StateOf(*f.window, entry), before);
}

void GridTest::keyboardOpensTheKeyDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("entry");
    QTest::newRow("Return on input 4") << int(Qt::Key_Return) << 3;
    QTest::newRow("keypad Enter on input 36") << int(Qt::Key_Enter) << 35;
    QTest::newRow("Space on Rotary 2B") << int(Qt::Key_Space) << vpe::kInputCount + 3;
}

// Enter as well as Space on a focused key button asks for a key, and the focus stays there.
void GridTest::keyboardOpensTheKeyDialog()
{
    QFETCH(int, key);
    QFETCH(int, entry);
    EditorFixture f;
    WindowParts(*f.window).rotary5OnAux->setChecked(true);
    QVERIFY(f.Show(QSize(1024, 768)));
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    KeyButton* button = RowOf(*f.window, entry).key;
    button->setFocus();
    f.prompts.keys = {{4}};

    // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
    QTest::keyClick(button, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_COMPARE(f.prompts.keyRequests.size(), 1U);

    QCOMPARE(f.document.EntryKey(entry), 4);
    QCOMPARE(button->text(), QStringLiteral("A"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button));
}

void GridTest::oneKeyChoiceAtATime_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("Enter's delayed click after a mouse click") << "enter";
    QTest::newRow("screen reader presses another row's key") << "press";
}

// While a key is being chosen, no second key dialog opens: one left open underneath would take
// the keys typed after the first one closes.
void GridTest::oneKeyChoiceAtATime()
{
    QFETCH(QString, second);
    EditorFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    KeyButton* button = RowOf(*f.window, 2).key;
    KeyButton* other = RowOf(*f.window, 6).key;
    button->setFocus();
    // The second answer is there so that a wrongly opened second dialog would store 23 and be seen
    // in the checks below.
    f.prompts.keys = {{4}, {23}};
    // Runs while the first key is being chosen, which is when a second request has to be ignored.
    f.prompts.whileChoosingKey = [&] {
        if (second == QLatin1String("enter")) {
            // The delayed click of Enter comes due while the dialog is open.
            QTest::qWait(300);
        } else {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(other);
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The press shows as a click a moment later, the dialog still open.
            QTest::qWait(300);
        }
    };

    if (second == QLatin1String("enter")) {
        // Enter leaves a click pending and the mouse click acts at once, so the dialog is already
        // open when the pending click comes due.
        QTest::keyClick(button, Qt::Key_Return);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Gives any click still outstanding time to arrive before the requests are counted.
    QTest::qWait(300);

    QCOMPARE(f.prompts.keyRequests.size(), 1U);
    QCOMPARE(f.document.EntryKey(2), 4);
    // Row 6 must still be empty in both cases: its press was dropped, not kept for later.
    QCOMPARE(f.document.EntryKey(6), 0);
    // Once it has closed, the next request opens the dialog as usual.
    QTest::mouseClick(other, Qt::LeftButton);
    QCOMPARE(f.prompts.keyRequests.size(), 2U);
    QCOMPARE(f.document.EntryKey(6), 23);
}

// Tab goes along a row (Repeat, Control, Alt, Shift, key) and on to the next row's first box;
// a rotary row, which has no Repeat, starts at Control.
void GridTest::tabGoesAlongARowThenToTheNextRow()
{
    EditorFixture f;
    WindowParts(*f.window).rotary5OnAux->setChecked(true);
    QVERIFY(f.Show(QSize(1024, 768)));
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    // Returns the object names reached after each Tab, without the starting widget. Every Tab goes
    // to the current focus, so one wrong stop shifts all that follow.
    const auto walk = [&](QWidget* from, int steps) {
        QStringList seen;
        from->setFocus();
        for (int n = 0; n < steps; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        return seen;
    };
    const GridRow input = RowOf(*f.window, 3);
    const GridRow next = RowOf(*f.window, 4);
    // Four steps reach the key button of the row, and two more enter the next row at Repeat and
    // Control.
    QCOMPARE(walk(input.repeat, 6),
             (QStringList{input.ctrl->objectName(), input.alt->objectName(), input.shift->objectName(),
                          input.key->objectName(), next.repeat->objectName(), next.ctrl->objectName()}));
    const GridRow rotary = RowOf(*f.window, vpe::kInputCount + 1);
    const GridRow rotaryNext = RowOf(*f.window, vpe::kInputCount + 2);
    // From Shift the next stop is the key button, then the following rotary row, entered at
    // Control.
    QCOMPARE(walk(rotary.shift, 3),
             (QStringList{rotary.key->objectName(), rotaryNext.ctrl->objectName(), rotaryNext.alt->objectName()}));
}

// "&7" is spelled "&&7" in a caption: it shows one ampersand and makes no Alt+7 shortcut.
void GridTest::ampersandCaptionIsLiteral()
{
    EditorFixture f;
    f.prompts.keys = {{36}};
    RowOf(*f.window, 4).key->click();
    QCOMPARE(RowOf(*f.window, 4).key->text(), QStringLiteral("&&7"));
    // A Qt button makes a shortcut from a single ampersand in its text, so the shortcut is checked
    // as well as the caption.
    QCOMPARE(RowOf(*f.window, 4).key->shortcut(), QKeySequence());
    QCOMPARE(f.window->Doc().Image()[vpe::KeyOffset(4)], 36);
}

void GridTest::scrollRange_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("largeStep");
    // The frame takes 4 pixels, leaving 500, which is 20 whole rows of 25. The other 36 - 20 = 16
    // rows are the range of the bar.
    QTest::newRow("500 inside: 20 rows") << 504 << 16 << 20;
    // 896 pixels inside hold 35 whole rows, so one step is left to scroll.
    QTest::newRow("900 outside still scrolls") << 900 << 1 << 35;
    // Fitting is decided by the outer height against the 901 pixels of the rows panel; the 897
    // inside would count as only 35 rows. The -1 means that the page step is not checked.
    QTest::newRow("901 outside: all fit") << 901 << 0 << -1;
    QTest::newRow("tall") << 1000 << 0 << -1;
    // 24 pixels inside hold no whole row, so the range is all 36 rows, but the page step stays at
    // 1 and does not become 0.
    QTest::newRow("under one row") << 28 << 36 << 1;
    QTest::newRow("one row") << 29 << 35 << 1;
}

void GridTest::scrollRange()
{
    QFETCH(int, outer);
    QFETCH(int, maximum);
    QFETCH(int, largeStep);
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    QVERIFY(f.Show({1200, 1200}));

    parts.inputPanel->resize(parts.inputPanel->width(), outer);

    QScrollBar* bar = parts.inputScroll;
    // The bar is 17 wide and sits against the inner right edge, as high as the inside of the
    // frame.
    QCOMPARE(bar->geometry(), QRect(parts.inputPanel->width() - 4 - 17, 0, 17, outer - 4));
    QCOMPARE(bar->maximum(), maximum);
    if (largeStep > 0)
        QCOMPARE(bar->pageStep(), largeStep);
    bar->setValue(maximum);
    // One step of the bar is one row, so a value of 16 moves the rows up by 400 pixels.
    QCOMPARE(parts.inputRows->pos(), QPoint(0, -25 * maximum));
    // At the end of the range the last row's key button is in view.
    if (maximum > 0 && maximum < 36) {
        const QRect key = RowOf(window, 35).key->geometry().translated(parts.inputRows->pos());
        QVERIFY(key.bottom() < outer - 4);
    }
}

void GridTest::shrinkingKeepsTheValueInRange()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    QVERIFY(f.Show({1200, 1200}));
    parts.inputPanel->resize(parts.inputPanel->width(), 504);
    parts.inputScroll->setValue(10);
    QCOMPARE(parts.inputRows->y(), -250);

    // Everything fits at this height, so the range shrinks to 0. The value and the rows must
    // follow, or the first ten rows would stay out of reach above the panel.
    parts.inputPanel->resize(parts.inputPanel->width(), 950);

    QCOMPARE(parts.inputScroll->value(), 0);
    QCOMPARE(parts.inputRows->y(), 0);
}

void GridTest::wheelOverTheRowsScrolls()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    QVERIFY(f.Show({1200, 1200}));
    parts.inputPanel->resize(parts.inputPanel->width(), 504);
    QCheckBox* box = RowOf(window, 2).ctrl;
    const QPointF at = box->rect().center();

    // An angle of -120 is one notch of a common mouse wheel, turned toward the user. It is sent to
    // a check box to show that the scrolling works over the controls as well.
    QWheelEvent down(at, box->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &down);

    const int value = parts.inputScroll->value();
    // The number of rows for one notch is left open; what counts is that the panel moves by whole
    // rows to match the bar.
    QVERIFY(value > 0);
    QCOMPARE(parts.inputRows->y(), -25 * value);
    QVERIFY(!box->isChecked());

    QWheelEvent up(at, box->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // This one goes to the rows panel itself, and one notch up must take back the notch down.
    QApplication::sendEvent(parts.inputRows, &up);
    QCOMPARE(parts.inputScroll->value(), 0);
}

void GridTest::focusedRowComesIntoView_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("row");
    // The view moves no further than needed. Rows 0 to 19 show at first, so row 25 becomes the
    // last one in view at 25 - 19 = 6.
    QTest::addColumn<int>("value");
    // 504 pixels outside show 20 rows inside.
    QTest::newRow("below the view") << 0 << 25 << 6;
    QTest::newRow("last row") << 0 << 35 << 16;
    // A row above the view becomes the top one, so the value equals the row.
    QTest::newRow("above the view") << 10 << 3 << 3;
    // At 5 the view shows rows 5 to 24, so row 12 must not move it.
    QTest::newRow("already in view") << 5 << 12 << 5;
}

void GridTest::focusedRowComesIntoView()
{
    QFETCH(int, start);
    QFETCH(int, row);
    QFETCH(int, value);
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    QVERIFY(f.Show({1200, 1200}));
    QApplication::setActiveWindow(&window);
    parts.inputPanel->resize(parts.inputPanel->width(), 504);
    // The expected values in the table hold only for a view of 20 rows.
    QCOMPARE(parts.inputScroll->pageStep(), 20);
    parts.inputScroll->setValue(start);
    // Tab from the row before lands on this row's first box.
    RowOf(window, row - 1).key->setFocus(Qt::OtherFocusReason);
    // Focusing the row before may itself scroll: row 24 is out of view when the start is 0. The
    // start is set again so that only the Tab below is measured.
    parts.inputScroll->setValue(start);

    QTest::keyClick(RowOf(window, row - 1).key, Qt::Key_Tab);

    QVERIFY(parts.inputRows->isAncestorOf(QApplication::focusWidget()));
    // The division drops the offset of the box within its row: in row 25 the box is at 629, and
    // 629 / 25 gives 25.
    QCOMPARE(QApplication::focusWidget()->y() / 25, row);
    QCOMPARE(parts.inputScroll->value(), value);
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"
