// SPDX-License-Identifier: MIT
// Ctrl+F: finding an input by its name or label, and the keys it takes to reach one.
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

#include "editor/document/entry_search.h"
#include "editor/views/find_bar.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

// QFETCH and addColumn carry values by meta type, which a std::optional<int> has only once it is
// declared here.
Q_DECLARE_METATYPE(std::optional<int>)

class FindTest final : public QObject {
    Q_OBJECT
private slots:
    void findsByNameOrLabel_data();
    void findsByNameOrLabel();
    void nextMatchGoesRound_data();
    void nextMatchGoesRound();
    void enterAndF3FocusTheMatchesInTurn();
    void input12TakesCtrlF5InSixKeys();
    void boxTakesNoMenusMnemonic();
};

void FindTest::findsByNameOrLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<std::vector<int>>("expected");
    // Results are indexes from 0, so Input12 is entry 11.
    QTest::newRow("a number") << "12" << vpe::kInputCount << std::vector<int>{11};
    // The spaces around the text are dropped and case is ignored. Part of a name is enough: Input3
    // is entry 2, and Input30 to Input36 are entries 29 to 35.
    QTest::newRow("a whole name, any case")
        << " input3 " << vpe::kInputCount << std::vector<int>{2, 29, 30, 31, 32, 33, 34, 35};
    QTest::newRow("a label") << "coin" << vpe::kInputCount << std::vector<int>{4, 20};
    // The entry count bounds the search. With kInputCount the rotary entries after the inputs are
    // left out, even though one has a matching label.
    QTest::newRow("a label on a hidden rotary row") << "spin" << vpe::kInputCount << std::vector<int>{};
    QTest::newRow("a label on a rotary row shown")
        << "spin" << vpe::kEntryCount << std::vector<int>{vpe::kInputCount + 1};
    // Rotary entries follow the 36 inputs in pairs, A then B. Rotary 5 is the fifth pair, so it
    // starts at 36 + 2 * 4 = 44.
    QTest::newRow("a rotary name") << "rotary 5" << vpe::kEntryCount << std::vector<int>{44, 45};
    // Blank text has to be handled apart, since an empty string is contained in every name.
    QTest::newRow("nothing typed") << "  " << vpe::kEntryCount << std::vector<int>{};
}

void FindTest::findsByNameOrLabel()
{
    QFETCH(QString, text);
    QFETCH(int, entryCount);
    QFETCH(std::vector<int>, expected);
    vpe::EntryLabels labels;
    labels[4] = "Coin 1";
    labels[20] = "P2 COIN";
    labels[vpe::kInputCount + 1] = "Spinner";
    QCOMPARE(FindEntries(text, labels, entryCount), expected);
}

void FindTest::nextMatchGoesRound_data()
{
    QTest::addColumn<std::optional<int>>("current");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("none yet") << std::optional<int>() << std::optional<int>(3);
    QTest::newRow("first to second") << std::optional<int>(3) << std::optional<int>(9);
    QTest::newRow("last to first") << std::optional<int>(20) << std::optional<int>(3);
    // 5 is not in the list 3, 9, 20, so the search starts over at 3 and does not go on to 9, the
    // next higher entry.
    QTest::newRow("one no longer matching") << std::optional<int>(5) << std::optional<int>(3);
}

void FindTest::nextMatchGoesRound()
{
    QFETCH(std::optional<int>, current);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(NextMatch({3, 9, 20}, current), expected);
    // With no matches there is nothing to go round to, whatever the current entry was.
    QCOMPARE(NextMatch({}, current), std::optional<int>());
}

void FindTest::enterAndF3FocusTheMatchesInTurn()
{
    EditorFixture f;
    // Entries 3 and 30 are the only ones that "coin" may find; the count and the order below
    // depend on both labels being set.
    QVERIFY(!f.document.SetLabel(3, "Coin 1"));
    QVERIFY(!f.document.SetLabel(30, "Coin 2"));
    QVERIFY(f.Show(QSize(1366, 768)));
    RowOf(*f.window, 0).key->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = f.window->Find().Field();
    QVERIFY(field->isVisible() && field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("coin"));
    // The count follows the typing; Enter has not been pressed yet.
    QCOMPARE(f.window->Find().Status()->text(), QStringLiteral("2 matches"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 3).key);
    // The focus is now on a row's key button, so F3 has to work from outside the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 30).key);
    QCOMPARE(field->accessibleDescription(), QStringLiteral("2 of 2"));
    // Back in the box, its text kept: Enter goes on, round to the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    // The old text comes back selected, so typing would replace it.
    QCOMPARE(field->selectedText(), QStringLiteral("coin"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 3).key);
    // Escape closes the box and leaves the focus on the match.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->isVisible());
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 3).key);
}

// From a fresh start: Ctrl+F, "12", Enter, Enter (the key dialog), and Ctrl+F5 typed there.
void FindTest::input12TakesCtrlF5InSixKeys()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    // QApplication::focusWidget() gives a widget only in the active window, and every key below is
    // sent to it.
    QApplication::setActiveWindow(f.window);
    RowOf(*f.window, 0).key->setFocus();
    f.prompts.keys.push_back({62, vpe::kCtrl});  // the key dialog's answer to Ctrl+F5
    int keys = 0;
    // Keys go to whatever has the focus, as a user's would, so a focus that lands in the wrong
    // place fails the test. A chord such as Ctrl+F counts as one key.
    const auto press = [&keys](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        ++keys;
    };
    press(Qt::Key_F, Qt::ControlModifier);
    press(Qt::Key_1);
    press(Qt::Key_2);
    // The first Enter only moves the focus to the match; the second, on its key button, opens the
    // key dialog.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 11).key);
    press(Qt::Key_Return);
    ++keys;  // Ctrl+F5 in the key dialog, which the scripted prompts answer

    // The button may act on Enter a moment after the key press, so the result is waited for.
    QTRY_COMPARE(int(f.document.EntryKey(11)), 62);
    QVERIFY(f.document.EntryFlags(11).ctrl);
    QCOMPARE(keys, 6);
}

// Alt and a menu's letter open that menu while the box is open, as at any other time.
void FindTest::boxTakesNoMenusMnemonic()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    QLabel* caption = nullptr;
    // The caption is found through its buddy, because the mnemonic in a label's text moves the
    // focus to the buddy.
    for (QLabel* label : f.window->Find().findChildren<QLabel*>())
        if (label->buddy() == f.window->Find().Field())
            caption = label;
    QVERIFY(caption != nullptr);
    const QKeySequence boxKey = QKeySequence::mnemonic(caption->text());
    // An empty sequence would differ from every menu's letter and let the loop below pass without
    // testing anything.
    QVERIFY(!boxKey.isEmpty());
    // Two widgets claiming the same Alt+letter make the shortcut ambiguous, and Qt then does not
    // simply open the menu.
    for (const QAction* menu : f.window->menuBar()->actions())
        QVERIFY2(QKeySequence::mnemonic(menu->text()) != boxKey, qPrintable(menu->text()));
}

QTEST_MAIN(FindTest)
#include "find_test.moc"
