// SPDX-License-Identifier: MIT
// What a screen reader hears, read through Qt's accessibility interfaces as the platform bridge
// reads them: every control says its row, the rules are in the descriptions, and the tester's
// result is announced when it changes.
#include <QAccessible>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "editor/dialogs/unit_choice_dialog.h"
#include "keydialog/key_selection_dialog.h"
#include "tester_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Answers through the interface Qt has for the widget. A widget without one gives the marker text
// "<no interface>", so a comparison fails with a readable message instead of a crash on a null
// pointer.
QString Said(QWidget* widget, QAccessible::Text what)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(what) : QStringLiteral("<no interface>");
}

}  // namespace

class AccessibilityTest final : public QObject {
    Q_OBJECT
private slots:
    void rowControlsSayTheirRow_data();
    void rowControlsSayTheirRow();
    void keyButtonFollowsItsKey();
    void rulesAreInTheDescriptions_data();
    void rulesAreInTheDescriptions();
    void everyControlHasAName();
    void testerAnnouncesItsResult();
    void tabbingAlongARowHearsItsLabel();
    void labelEditorIsNamedForItsRow();
    void labelIsInTheEditMenuWithF2();
    void numberKeysAreHeardAsTheirDigits_data();
    void numberKeysAreHeardAsTheirDigits();
    void testerIsHeardAsAWindow();
    void hiddenUnitButtonsTakeNoFocus();
};

// Entries count from 0 while the spoken names count from 1: entry 6 is heard as Input7 and entry
// 35 as Input36. The rotary rows come straight after the inputs, so kInputCount is Rotary 1A and
// kInputCount + 1 is Rotary 1B.
void AccessibilityTest::rowControlsSayTheirRow_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("control");  // R, C, A, S, key or label
    QTest::addColumn<QString>("name");
    QTest::newRow("Repeat") << 6 << "R"
                            << "Input7 Repeat";
    QTest::newRow("Control") << 6 << "C"
                             << "Input7 Control";
    QTest::newRow("Alt") << 6 << "A"
                         << "Input7 Alt";
    QTest::newRow("Shift of the last input") << 35 << "S"
                                             << "Input36 Shift";
    QTest::newRow("key") << 6 << "key"
                         << "Input7 key: A";
    // Entry 7 is left alone by the test's setup, so this row and "no label" below hear the texts
    // of a row with neither key nor label.
    QTest::newRow("unused key") << 7 << "key"
                                << "Input8 key: Not Used";
    QTest::newRow("label") << 6 << "label"
                           << "Input7 label: P1 Up";
    QTest::newRow("no label") << 7 << "label"
                              << "Input8 label: none";
    QTest::newRow("rotary Shift") << vpe::kInputCount + 1 << "S"
                                  << "Rotary 1B Shift";
    QTest::newRow("rotary key") << vpe::kInputCount << "key"
                                << "Rotary 1A key: Left Mouse Button";
}

void AccessibilityTest::rowControlsSayTheirRow()
{
    QFETCH(int, entry);
    QFETCH(QString, control);
    QFETCH(QString, name);
    EditorFixture f;
    // The key and label names in the table depend on this setup: code 4 is heard as "A", code 232
    // as "Left Mouse Button". Changing one side needs the other changed too.
    f.document.SetKey(6, 4);
    f.document.SetKey(vpe::kInputCount, 232);
    // SetLabel's result is false when the label is taken, hence the negation here and in the tests
    // below.
    QVERIFY(!f.document.SetLabel(6, "P1 Up"));
    WindowParts(*f.window).rotary5OnAux->setChecked(true);
    const GridRow row = RowOf(*f.window, entry);
    // The casts give the branches one common type, which the conditional operator needs for these
    // different widget classes. A control word that matches no branch ends at Shift, so a new word
    // in the table needs its own branch.
    QWidget* widget = control == QLatin1String("key")     ? static_cast<QWidget*>(row.key)
                      : control == QLatin1String("label") ? static_cast<QWidget*>(row.label)
                      : control == QLatin1String("R")     ? static_cast<QWidget*>(row.repeat)
                      : control == QLatin1String("C")     ? static_cast<QWidget*>(row.ctrl)
                      : control == QLatin1String("A")     ? static_cast<QWidget*>(row.alt)
                                                          : static_cast<QWidget*>(row.shift);

    QCOMPARE(Said(widget, QAccessible::Name), name);
}

// The key's name is heard with the row as it changes: by a pick, an undo or a whole new document.
void AccessibilityTest::keyButtonFollowsItsKey()
{
    EditorFixture f;
    // Fetched once and read after each change, so the test also needs the button to outlive an
    // undo and a replaced document rather than be built anew.
    KeyButton* key = RowOf(*f.window, 2).key;
    f.document.SetKey(2, 41);
    QCOMPARE(Said(key, QAccessible::Name), QStringLiteral("Input3 key: Esc"));
    f.document.Undo();
    QCOMPARE(Said(key, QAccessible::Name), QStringLiteral("Input3 key: Not Used"));
    vpe::ConfigImage image = vpe::DefaultImage();
    // Writes the code straight into a default image at the entry's key offset. The new name can
    // then come from Replace alone, with no SetKey for this key after the undo.
    image[vpe::KeyOffset(2)] = 44;
    f.document.Replace(image);
    QCOMPARE(Said(key, QAccessible::Name), QStringLiteral("Input3 key: Space"));
}

void AccessibilityTest::rulesAreInTheDescriptions_data()
{
    // Holds an object name, which the test hands to findChild. The index in brackets counts from
    // 0, as the entries do.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("part");
    QTest::newRow("an input's Repeat clears the modifiers") << "ChkRepeat(6)"
                                                            << "clears Control, Alt and Shift";
    QTest::newRow("an input's Alt clears Repeat") << "ChkAlt(6)"
                                                  << "clears Repeat";
    QTest::newRow("a rotary does not repeat") << "RChkRepeat(0)"
                                              << "do not repeat";
    QTest::newRow("why Reverse X greys out")
        << QString::fromLatin1(vpe::names::kReverseX) << "Greyed out while Rotary-5";
    QTest::newRow("Relay-8 greys the trackball options")
        << QString::fromLatin1(vpe::names::kRelay8OnAux) << "Greys out the trackball options";
}

// The rules are said where the user meets them: the same text as the tooltip.
void AccessibilityTest::rulesAreInTheDescriptions()
{
    QFETCH(QString, control);
    QFETCH(QString, part);
    EditorFixture f;
    auto* widget = f.window->findChild<QWidget*>(control);
    QVERIFY2(widget != nullptr, qPrintable(control));

    const QString description = Said(widget, QAccessible::Description);

    QVERIFY2(description.contains(part), qPrintable(description));
    // The two match exactly because no row has a label here. With a label set, the description of
    // a row's control starts with that label, as tabbingAlongARowHearsItsLabel checks.
    QCOMPARE(widget->toolTip(), description);
}

// No box or button of the window's client area is heard as a bare "check box" or "button".
void AccessibilityTest::everyControlHasAName()
{
    EditorFixture f;
    WindowParts(*f.window).rotary5OnAux->setChecked(true);
    // Collects object names instead of stopping at the first, so one failing run lists the
    // controls that lack a name. A name made of blanks counts as missing.
    QStringList unnamed;
    for (QAbstractButton* control : f.window->centralWidget()->findChildren<QAbstractButton*>())
        if (Said(control, QAccessible::Name).trimmed().isEmpty())
            unnamed << control->objectName();
    QCOMPARE(unnamed, QStringList{});
    QCOMPARE(Said(f.window->centralWidget(), QAccessible::Name), QStringLiteral("Configuration"));
}

// The tester keeps the keyboard, so its result is told as the focused window's description,
// which changes with each press; the result's own text says the same.
void AccessibilityTest::testerAnnouncesItsResult()
{
    TesterFixture f;
    // Checked before any key is pressed, so a tester that never got the keyboard fails here and
    // not as a missing announcement.
    QVERIFY(f.TesterHasKeyboard());
    auto* last = f.tester->findChild<QLabel*>(QString::fromLatin1(vpe::names::kTesterLast));
    QVERIFY(last != nullptr);

    TesterFixture::PressKey(kScanA, Qt::Key_A);
    // Kept as a copy, because the next press changes the description and the test has to compare
    // the two.
    const QString first = Said(f.tester, QAccessible::Description);
    TesterFixture::PressKey(kScanB, Qt::Key_B);
    const QString second = Said(f.tester, QAccessible::Description);

    // The first press is checked for the input it belongs to. The second is checked against the
    // visible label and for being different, which shows that the description moved on with the
    // press.
    QVERIFY2(first.contains(QStringLiteral("Input7")), qPrintable(first));
    QCOMPARE(second, last->text());
    QVERIFY(second != first);
    QCOMPARE(Said(last, QAccessible::Name), last->text());
}

// Tab along a named row: every control it stops at says the row's label, and follows a new one.
void AccessibilityTest::tabbingAlongARowHearsItsLabel()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    // QApplication::focusWidget() is null until a window of the program is active, so the loop
    // below would have nothing to read without this wait.
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    QVERIFY(!f.document.SetLabel(6, "P1 Up"));
    const GridRow row = RowOf(*f.window, 6);
    row.repeat->setFocus();
    QStringList heard;
    // Each stop is read before Tab moves on, starting with Repeat itself. Should Tab leave the row
    // within these five stops, the "Input7 " check on the collected texts fails, so the loop also
    // guards the tab order.
    for (int n = 0; n < 5; ++n) {
        QWidget* focused = QApplication::focusWidget();
        heard << Said(focused, QAccessible::Name) + QStringLiteral(" | ") + Said(focused, QAccessible::Description);
        QTest::keyClick(focused, Qt::Key_Tab);
    }

    QCOMPARE(heard.size(), 5);
    for (const QString& said : heard)
        QVERIFY2(said.startsWith(QStringLiteral("Input7 ")) && said.contains(QStringLiteral("P1 Up")),
                 qPrintable(said));
    // The rule is still said after the label.
    QVERIFY2(Said(row.repeat, QAccessible::Description).endsWith(row.repeat->toolTip()),
             qPrintable(Said(row.repeat, QAccessible::Description)));
    QVERIFY(!f.document.SetLabel(6, "Coin 1"));
    // With a label, the description is the label, a full stop and a blank, then the rule. A
    // changed label has to replace the old one at the front, not pile up before it.
    QVERIFY(Said(row.alt, QAccessible::Description).startsWith(QStringLiteral("Coin 1. ")));
    // An empty label takes the label away. The description must then be the bare tooltip again,
    // with no leftover ". " in front.
    QVERIFY(!f.document.SetLabel(6, ""));
    QCOMPARE(Said(row.alt, QAccessible::Description), row.alt->toolTip());
}

// F2 is sent to the focused key button of entry 11, and the editor it opens has to carry the name
// of that row, Input12. The editor is looked up after the key press, by its object name.
void AccessibilityTest::labelEditorIsNamedForItsRow()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    KeyButton* key = RowOf(*f.window, 11).key;
    key->setFocus();

    QTest::keyClick(key, Qt::Key_F2);

    auto* editor = f.window->findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
    QVERIFY(editor != nullptr);
    QCOMPARE(Said(editor, QAccessible::Name), QStringLiteral("Input12 label"));
    // The way out of the editor has to be heard as well, so its description must mention Escape.
    QVERIFY(Said(editor, QAccessible::Description).contains(QStringLiteral("Escape")));
}

// F2 is found in Edit as "Label", said in the key buttons' descriptions, and names the
// focused row from the menu as from the keyboard.
void AccessibilityTest::labelIsInTheEditMenuWithF2()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    QAction* label = f.window->Menu().labelAction;
    QVERIFY(label != nullptr);
    QVERIFY(f.window->Menu().editMenu->actions().contains(label));
    QCOMPARE(label->text(), QStringLiteral("Label"));
    QCOMPARE(label->shortcut(), QKeySequence(Qt::Key_F2));
    KeyButton* key = RowOf(*f.window, 4).key;
    QVERIFY2(Said(key, QAccessible::Description).contains(QStringLiteral("F2")),
             qPrintable(Said(key, QAccessible::Description)));

    // Focus goes to the Shift box and not to the key button, so the action has to find the row
    // from whichever of its controls has the focus.
    RowOf(*f.window, 4).shift->setFocus();
    // Runs the action as a pick from the menu does, without opening the menu or pressing F2.
    label->trigger();

    auto* editor = f.window->findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
    QVERIFY(editor != nullptr && editor->isVisible());
    // The editor opens two pixels above the top of the row's label, which proves it opened on
    // entry 4. Both positions are relative to the parent widget, so the comparison holds only
    // while the two parents have the same top.
    QCOMPARE(editor->geometry().y(), RowOf(*f.window, 4).label->y() - 2);
}

void AccessibilityTest::numberKeysAreHeardAsTheirDigits_data()
{
    // A key code as stored in the configuration, not a character: 30 is the key heard as "1" and
    // 34 the one heard as "5".
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("heard");
    QTest::newRow("1") << 30 << "1";
    QTest::newRow("5") << 34 << "5";
    // Qt takes a single ampersand in a button's text as a shortcut mark, so a caption that shows
    // one has to double it. The spoken name must be the plain digit, free of the caption's
    // symbols.
    QTest::newRow("7, whose caption doubles its ampersand") << 36 << "7";
    QTest::newRow("keypad 7") << 95 << "Keypad 7";
    QTest::newRow("minus") << 45 << "-";
}

void AccessibilityTest::numberKeysAreHeardAsTheirDigits()
{
    QFETCH(int, code);
    QFETCH(QString, heard);
    vpe::KeySelectionDialog dialog;

    // Key() takes a position in the dialog, so the code is first turned into that position.
    QCOMPARE(Said(dialog.Key(vpe::DialogIndexForCode(code)), QAccessible::Name), heard);
}

// The tester must be heard with the role of a window and its title as the name, whatever role its
// widget class would give it by default.
void AccessibilityTest::testerIsHeardAsAWindow()
{
    TesterFixture f;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.tester);
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::Window);
    QCOMPARE(face->text(QAccessible::Name), f.tester->windowTitle());
}

// Only the buttons offered can be reached: the others are neither shown nor focusable.
void AccessibilityTest::hiddenUnitButtonsTakeNoFocus()
{
    UnitChoiceDialog window(vpe::TwipsPerPixel{15.0});
    // Gives five states in a fixed order: units 1 to 4, then Cancel. Units count from 1 here, as
    // they do in ChooseAmong's result.
    const auto focusable = [&window] {
        QList<bool> states;
        for (int unit = 1; unit <= 4; ++unit)
            states << (QAccessible::queryAccessibleInterface(window.UnitButton(unit))->state().focusable != 0);
        states << (QAccessible::queryAccessibleInterface(window.CancelButton())->state().focusable != 0);
        return states;
    };
    // Before a choice is asked for, none of the five can take the focus, Cancel included.
    QCOMPARE(focusable(), (QList<bool>{false, false, false, false, false}));
    QList<bool> offered;
    // ChooseAmong does not return until a choice is made, so the look at the open dialog has to be
    // queued before the call. The timer fires in the dialog's event loop, notes the states and
    // then clicks unit 2, which ends the wait.
    QTimer::singleShot(0, &window, [&] {
        offered = focusable();
        window.UnitButton(2)->click();
    });

    QCOMPARE(window.ChooseAmong(3), 2);

    // With three units offered, units 1 to 3 and Cancel can be reached and unit 4 cannot. Once the
    // choice is made, all five are out of reach again.
    QCOMPARE(offered, (QList<bool>{true, true, true, false, true}));
    QCOMPARE(focusable(), (QList<bool>{false, false, false, false, false}));
}

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// meta-object code to be built.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
