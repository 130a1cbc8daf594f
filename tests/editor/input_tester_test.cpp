// SPDX-License-Identifier: MIT
// The input tester: key and mouse presses matched against the document, shown, kept and
// highlighted in the main window's grids.
#include <QAction>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include "core/config_image.h"
#include "ui/control_names.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/views/input_tester_window.h"
#include "editor/views/layout_rules.h"
#include "editor/views/menus.h"
#include "editor/widgets/row_label.h"
#include "tester_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

// Registers Rect with Qt's metatype system, through which QTest stores column values and QFETCH
// reads them back. The macro has to stand at global scope, ahead of its use in the placement test.
Q_DECLARE_METATYPE(layout::Rect)

class InputTesterTest final : public QObject {
    Q_OBJECT
private slots:
    // Tests here close the tester and destroy main windows. With Qt's default, closing the last
    // window asks the application to quit, which could disturb the event loops that later tests
    // wait in.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void toolsMenuOpensTheTester();
    void keyPresses_data();
    void keyPresses();
    void buttonPresses_data();
    void buttonPresses();
    void autoRepeatIgnored();
    void historyKeepsTheLastPresses();
    void highlightFollowsTheLastPress();
    void highlightedRowScrollsIntoView();
    void editsCountAtOnce();
    void hiddenAuxRowsStayPlain();
    void placementBesideTheGrid_data();
    void placementBesideTheGrid();
};

// "Test Inputs" in Tools, after Edit, with Ctrl+T; one non-modal window, brought back when open.
void InputTesterTest::toolsMenuOpensTheTester()
{
    EditorFixture f;
    const MainMenu& menu = f.window->Menu();
    QCOMPARE(menu.toolsMenu->title(), QStringLiteral("&Tools"));
    QCOMPARE(menu.toolsMenu->objectName(), QStringLiteral("tools"));
    // Compares the whole list, so another entry in Tools makes this fail until it is added here.
    QCOMPARE(menu.toolsMenu->actions(), QList<QAction*>{menu.testInputsAction});
    QCOMPARE(menu.testInputsAction->objectName(), QStringLiteral("ttest"));
    QCOMPARE(menu.testInputsAction->text(), QStringLiteral("Test Inputs"));
    QCOMPARE(menu.testInputsAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));

    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    menu.testInputsAction->trigger();
    // The tester is found as a child object of the main window although it is a window of its own,
    // which isWindow confirms below.
    auto* tester = f.window->findChild<InputTesterWindow*>(QStringLiteral("frmTestInputs"));
    QVERIFY(tester != nullptr);
    QVERIFY(tester->isVisible());
    QVERIFY(tester->isWindow());
    QCOMPARE(tester->windowTitle(), QStringLiteral("Test Inputs"));
    QVERIFY(!tester->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Activation is granted by the window system some time after the window shows, so this waits,
    // and the focus is compared only afterwards.
    QTRY_COMPARE(QApplication::activeWindow(), tester);
    QCOMPARE(QApplication::focusWidget(), tester);
    const auto* note = tester->findChild<QLabel*>(QStringLiteral("lblNote"));
    QVERIFY(note != nullptr);
    QVERIFY(note->text().contains(QStringLiteral("just a keyboard to the computer")));
    // Nothing in it may take the keyboard from it.
    for (const QWidget* child : tester->findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);

    tester->close();
    menu.testInputsAction->trigger();
    // The second trigger has to bring back the same object. The tester pointer is used again right
    // after this, so closing must not delete the window.
    QCOMPARE(f.window->findChildren<InputTesterWindow*>().size(), 1);
    QVERIFY(tester->isVisible());
}

void InputTesterTest::keyPresses_data()
{
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QList<int>>("rows");

    // Shortens the rows below. The rows column counts from 0 while the names in the report count
    // from 1, so Input7 is row 6.
    const auto row = [](const char* name, quint32 scan, Qt::Key key, Qt::KeyboardModifiers mods, const QString& report,
                        const QList<int>& rows) {
        // Key and modifiers travel as plain integers because the columns are declared so;
        // keyPresses turns them back into Qt types.
        QTest::newRow(name) << scan << static_cast<int>(key) << static_cast<int>(mods.toInt()) << report << rows;
    };
    // The fixture's document has A on two inputs, plain on Input7 and with Control on Input3, so
    // this row and the next show that the modifiers decide which one matches.
    row("letter", kScanA, Qt::Key_A, Qt::NoModifier, "Input7 \u2014 A", {6});
    row("modified letter", kScanA, Qt::Key_A, Qt::ControlModifier, "Input3 \u2014 Control+A", {2});
    // A known key with the wrong modifiers highlights nothing, but the report names the inputs
    // that do send it, in row order with their own modifiers.
    row("other modifiers", kScanA, Qt::Key_A, Qt::ShiftModifier,
        "Shift+A \u2014 no input sends this key with these modifiers; Input3 sends Control+A; Input7 sends A", {});
    row("no input", kScanQ, Qt::Key_Q, Qt::NoModifier, "Q \u2014 no input sends this key", {});
    row("tab", kScanTab, Qt::Key_Tab, Qt::NoModifier, "Input5 \u2014 Tab", {4});
    row("escape", kScanEscape, Qt::Key_Escape, Qt::NoModifier, "Input6 \u2014 Esc", {5});
    row("enter", kScanEnter, Qt::Key_Return, Qt::NoModifier, "Input9 \u2014 Enter", {8});
    row("space", kScanSpace, Qt::Key_Space, Qt::NoModifier, "Input10 \u2014 Space", {9});
    row("arrow", kScanUp, Qt::Key_Up, Qt::NoModifier, "Input11 \u2014 Up Arrow", {10});
    // The expected text takes its number from the constant, so the two cannot drift apart.
    row("key without a code", kScanF13, Qt::Key_F13, Qt::NoModifier,
        QStringLiteral("F13 \u2014 no input can send this key (scan code %1)").arg(kScanF13), {});
    // Qt names the key A here, yet without a scan code it matches no input: the lookup goes by
    // scan code and not by the Qt key.
    row("no scan code", 0, Qt::Key_A, Qt::NoModifier, "A \u2014 no input can send this key (scan code 0)", {});
}

// Every key reaches the tester, the ones a dialog or focus chain would take included; it stays
// open, keeps the keyboard and reports what the key does in the document.
void InputTesterTest::keyPresses()
{
    QFETCH(quint32, scanCode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, report);
    QFETCH(QList<int>, rows);
    TesterFixture f;
    // Checked before the press, so a window that never got the keyboard fails here and not as a
    // puzzling wrong report.
    QVERIFY(f.TesterHasKeyboard());

    f.PressKey(scanCode, static_cast<Qt::Key>(key), Qt::KeyboardModifiers::fromInt(modifiers));
    QCOMPARE(f.tester->LastText(), report);
    // Comparing the whole list also proves that one press adds exactly one line.
    QCOMPARE(f.tester->History(), QStringList{report});
    QCOMPARE(f.Highlighted(), rows);
    QVERIFY(f.tester->isVisible());
    // Tab would normally move the focus, so it is checked again after the press.
    QCOMPARE(QApplication::focusWidget(), f.tester);
}

void InputTesterTest::buttonPresses_data()
{
    // The event type is a column because Qt sends the second of two quick presses as a different
    // event, which has to count like the first.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onHistory");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QList<int>>("rows");

    const auto press = static_cast<int>(QEvent::MouseButtonPress);
    QTest::newRow("left") << press << static_cast<int>(Qt::LeftButton) << 0 << false
                          << QStringLiteral("Input12 \u2014 Left Mouse") << QList<int>{11};
    QTest::newRow("right") << press << static_cast<int>(Qt::RightButton) << 0 << false
                           << QStringLiteral("Input13 \u2014 Right Mouse") << QList<int>{12};
    QTest::newRow("shift middle") << press << static_cast<int>(Qt::MiddleButton) << static_cast<int>(Qt::ShiftModifier)
                                  << false << QStringLiteral("Input14 \u2014 Shift+Middle Mouse") << QList<int>{13};
    // The second of two quick presses comes as a double click.
    QTest::newRow("double click") << static_cast<int>(QEvent::MouseButtonDblClick) << static_cast<int>(Qt::LeftButton)
                                  << 0 << false << QStringLiteral("Input12 \u2014 Left Mouse") << QList<int>{11};
    // Same button and result as the row "right"; what changes is the widget that receives the
    // press.
    QTest::newRow("on the history") << press << static_cast<int>(Qt::RightButton) << 0 << true
                                    << QStringLiteral("Input13 \u2014 Right Mouse") << QList<int>{12};
}

void InputTesterTest::buttonPresses()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, onHistory);
    QFETCH(QString, report);
    QFETCH(QList<int>, rows);
    TesterFixture f;

    // Mouse events for a list widget arrive at its viewport, so the press has to be sent there to
    // act like a click on the list.
    QWidget* target = onHistory ? f.tester->findChild<QListWidget*>(QStringLiteral("lstHistory"))->viewport()
                                : static_cast<QWidget*>(f.tester);
    f.PressButton(target, static_cast<QEvent::Type>(type), static_cast<Qt::MouseButton>(button),
                  Qt::KeyboardModifiers::fromInt(modifiers));
    QCOMPARE(f.tester->LastText(), report);
    QCOMPARE(f.tester->History(), QStringList{report});
    QCOMPARE(f.Highlighted(), rows);
}

// A held key is one press; the keyboard's repeats are not more.
void InputTesterTest::autoRepeatIgnored()
{
    TesterFixture f;
    QVERIFY(f.TesterHasKeyboard());
    f.PressKey(kScanA, Qt::Key_A);
    // The repeat is sent for Q and not for A, so if it counted, the last text would change as well
    // as the history.
    f.PressKey(kScanQ, Qt::Key_Q, Qt::NoModifier, true);
    QCOMPARE(f.tester->LastText(), QStringLiteral("Input7 \u2014 A"));
    QCOMPARE(f.tester->History().size(), 1);
    // A button the key table lacks is no press either.
    f.PressButton(f.tester, QEvent::MouseButtonPress, Qt::BackButton);
    QCOMPARE(f.tester->History().size(), 1);
}

// The last 50 presses, newest first.
void InputTesterTest::historyKeepsTheLastPresses()
{
    TesterFixture f;
    QVERIFY(f.TesterHasKeyboard());
    const QString q = QStringLiteral("Q \u2014 no input sends this key");
    const QString a = QStringLiteral("Input7 \u2014 A");
    // Q goes in first as a marker. The 49 presses of A that follow fill the history and leave Q as
    // its oldest line.
    f.PressKey(kScanQ, Qt::Key_Q);
    for (int i = 0; i < InputTesterWindow::kHistoryLength - 1; ++i)
        f.PressKey(kScanA, Qt::Key_A);
    // The literal 50 pins the length: a changed kHistoryLength fails here, although the loop above
    // would adapt to it.
    QCOMPARE(f.tester->History().size(), 50);
    QCOMPARE(f.tester->History().back(), q);

    // The 51st press pushes out the oldest line, which is the marker.
    f.PressKey(kScanA, Qt::Key_A);
    QCOMPARE(f.tester->History().size(), 50);
    QVERIFY(!f.tester->History().contains(q));

    f.PressKey(kScanQ, Qt::Key_Q);
    QCOMPARE(f.tester->History().size(), 50);
    // Pressed again, Q stands at the front with A behind it, which confirms the order from newest
    // to oldest.
    QCOMPARE(f.tester->History().front(), q);
    QCOMPARE(f.tester->History().at(1), a);
}

// Only the rows of the last press are highlighted, and none once the tester is closed.
void InputTesterTest::highlightFollowsTheLastPress()
{
    TesterFixture f;
    QVERIFY(f.TesterHasKeyboard());
    // Key code 4 is A, so Input31 now sends the same key as Input7 and one press has to highlight
    // both rows.
    f.window->Doc().SetKey(30, 4);
    f.PressKey(kScanA, Qt::Key_A);
    QCOMPARE(f.Highlighted(), (QList<int>{6, 30}));
    f.PressKey(kScanTab, Qt::Key_Tab);
    QCOMPARE(f.Highlighted(), QList<int>{4});
    f.PressKey(kScanQ, Qt::Key_Q);
    // A press that matches nothing still clears the highlight of the press before it.
    QCOMPARE(f.Highlighted(), QList<int>{});

    // Puts a highlight back, so that closing the tester has something to remove.
    f.PressKey(kScanA, Qt::Key_A);
    QVERIFY(f.tester->close());
    QCOMPARE(f.Highlighted(), QList<int>{});
}

// In a grid too short for every row, the row a press highlights scrolls into view.
void InputTesterTest::highlightedRowScrollsIntoView()
{
    TesterFixture f;
    const WindowParts parts(*f.window);
    f.window->resize(1200, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    parts.inputPanel->resize(parts.inputPanel->width(), 254);  // ten rows
    // The scroll bar counts in rows, so its page step confirms that ten rows fit; the positions
    // expected below rest on that.
    QCOMPARE(parts.inputScroll->pageStep(), 10);
    // Key code 5 is B. Row 30 lies well below the ten rows in view at the start, so the press has
    // to scroll.
    f.window->Doc().SetKey(30, 5);
    QVERIFY(f.TesterHasKeyboard());

    // Adds the offset of the row container to the label's place in it, so a row scrolled off the
    // top has a negative top. The bounds demand that the whole label is in view.
    const auto inView = [&f, &parts](int row) {
        const QRect label = RowOf(*f.window, row).label->geometry().translated(parts.inputRows->pos());
        return label.top() >= 0 && label.bottom() < 250;
    };
    f.PressKey(kScanB, Qt::Key_B);
    QVERIFY(inView(30));
    // The smallest move that shows row 30 makes it the last of ten: rows 21 to 30.
    QCOMPARE(parts.inputScroll->value(), 21);
    f.PressKey(kScanA, Qt::Key_A);  // Input3 sends Control+A: Input7 is the one highlighted
    QVERIFY(inView(6));
    // Going up, row 6 becomes the first one in view, giving rows 6 to 15. Row 8, highlighted next,
    // is among them.
    QCOMPARE(parts.inputScroll->value(), 6);
    f.PressKey(kScanEnter, Qt::Key_Return);  // Input9, in view already: nothing moves
    QCOMPARE(parts.inputScroll->value(), 6);
}

// The tester reads the document at each press: edits made while it is open count.
void InputTesterTest::editsCountAtOnce()
{
    TesterFixture f;
    QVERIFY(f.TesterHasKeyboard());
    f.PressKey(kScanB, Qt::Key_B);
    QCOMPARE(f.tester->LastText(), QStringLiteral("B \u2014 no input sends this key"));
    // The document is changed directly while the tester stays open, so a copy of the keys taken on
    // opening would still report that no input sends B.
    f.window->Doc().SetKey(20, 5);
    f.PressKey(kScanB, Qt::Key_B);
    QCOMPARE(f.tester->LastText(), QStringLiteral("Input21 \u2014 B"));
    QCOMPARE(f.Highlighted(), QList<int>{20});
}

// The rotary rows count, and are highlighted, only while they are in use and shown.
void InputTesterTest::hiddenAuxRowsStayPlain()
{
    TesterFixture f;
    const WindowParts parts(*f.window);
    QVERIFY(f.TesterHasKeyboard());
    QVERIFY(!parts.auxFrame->isVisible());
    // Asks for a hidden AUX row and a visible input row together: the hidden one is left out
    // without affecting the other.
    f.window->HighlightEntries({vpe::kInputCount, 6});
    QCOMPARE(f.Highlighted(), QList<int>{6});

    f.window->Doc().SetOption(vpe::kRotary5OnAux, true);
    QVERIFY(parts.auxFrame->isVisible());
    f.PressKey(kScanA, Qt::Key_A);
    // The first AUX row of the fixture also holds A, and turning the option on is enough to make
    // it count.
    QCOMPARE(f.tester->LastText(), QStringLiteral("Input7, Rotary 1A \u2014 A"));
    QCOMPARE(f.Highlighted(), (QList<int>{6, vpe::kInputCount}));

    f.window->Doc().SetOption(vpe::kRotary5OnAux, false);
    // No press comes between, so hiding the rows must itself drop the AUX highlight while row 6
    // keeps its own.
    QCOMPARE(f.Highlighted(), QList<int>{6});
    f.PressKey(kScanA, Qt::Key_A);
    QCOMPARE(f.tester->LastText(), QStringLiteral("Input7 \u2014 A"));
}

void InputTesterTest::placementBesideTheGrid_data()
{
    using layout::Rect;
    QTest::addColumn<Rect>("available");
    QTest::addColumn<Rect>("window");
    QTest::addColumn<Rect>("grid");
    QTest::addColumn<Rect>("aux");
    QTest::addColumn<Rect>("expected");  // the tester is 560 x 420
    // Passed where the AUX rows are not shown.
    const Rect hidden;
    // A Rect is left, top, width, height. The window ends at 1000 and 1000 + 560 fits within 1920,
    // so the tester stands beside it, level with the top of the grid.
    QTest::newRow("room right of the window: covers nothing")
        << Rect{0, 0, 1920, 1040} << Rect{0, 0, 1000, 700} << Rect{5, 60, 420, 600} << Rect{445, 300, 430, 265}
        << Rect{1000, 60, 560, 420};
    // The screen starts at 1920, not 0, so its right edge is 3840. The window ends at 2920, which
    // leaves room for the full width.
    QTest::newRow("a second screen to the right") << Rect{1920, 0, 1920, 1040} << Rect{2020, 50, 900, 700}
                                                  << Rect{2025, 110, 420, 600} << hidden << Rect{2920, 110, 560, 420};
    QTest::newRow("window fills the screen: right of the grid")
        << Rect{0, 0, 1024, 740} << Rect{0, 0, 1024, 740} << Rect{5, 60, 420, 650} << hidden << Rect{425, 60, 560, 420};
    // Right of the grid, which ends at 1625, 295 are left. On its other side there is room for the
    // full width, at 1205 - 560 = 645.
    QTest::newRow("grid near the right edge: left of it")
        << Rect{0, 0, 1920, 1040} << Rect{1200, 0, 720, 700} << Rect{1205, 60, 420, 600} << hidden
        << Rect{645, 60, 560, 420};
    // The grid ends at 425, which leaves 800 - 425 = 375, less than the wanted 560 but far more
    // than the 5 on the left.
    QTest::newRow("less room beside: narrower, right of the grid")
        << Rect{0, 0, 800, 600} << Rect{0, 0, 800, 600} << Rect{5, 60, 420, 500} << hidden << Rect{425, 60, 375, 420};
    QTest::newRow("1366 x 768 at scale 2: as tall as the screen")
        << Rect{0, 0, 683, 384} << Rect{0, 0, 683, 384} << Rect{5, 30, 420, 340} << hidden << Rect{425, 0, 258, 384};
    // The grid ends at 1105 with 261 to its right, against 505 to its left, so the wider side
    // wins.
    QTest::newRow("more room left of the grid: narrower, left of it")
        << Rect{0, 0, 1366, 768} << Rect{500, 0, 866, 768} << Rect{505, 60, 600, 700} << hidden
        << Rect{0, 60, 505, 420};
    // The grid leaves 5 on the left and 95 on the right. The label column starts at 5 + 226 = 231,
    // so a tester from 0 to there covers the boxes but not the names.
    QTest::newRow("no room on either side: over the boxes, left of the names")
        << Rect{0, 0, 600, 500} << Rect{0, 0, 600, 500} << Rect{5, 60, 500, 400} << hidden << Rect{0, 60, 231, 420};
    QTest::newRow("1366 x 768 at scale 2, long labels: over the boxes")
        << Rect{0, 0, 683, 384} << Rect{0, 0, 683, 384} << Rect{5, 30, 640, 340} << hidden << Rect{0, 0, 231, 384};
    // Here the labels start at -100 + 226 = 126, too near the edge for a tester before them. It
    // keeps its full width and ends at the screen's right edge: 600 - 560 = 40.
    QTest::newRow("names too near the edge: over the grid, inside the screen")
        << Rect{0, 0, 600, 500} << Rect{0, 0, 600, 500} << Rect{-100, 60, 680, 400} << hidden << Rect{40, 60, 560, 420};
    // Starting at the grid's top it would reach 800 + 420 = 1220, below the screen's 1040, so it
    // moves up to 620.
    QTest::newRow("grid low on the screen: pulled up") << Rect{0, 0, 1920, 1040} << Rect{0, 500, 1000, 540}
                                                       << Rect{5, 800, 420, 200} << hidden << Rect{1000, 620, 560, 420};
    // From the grid's top at 41 it would reach 461 and cover AUX rows that begin at 440; raised to
    // 440 - 420 = 20 it ends just above them. The width is 1024 - 485 = 539.
    QTest::newRow("AUX rows under it: raised above them")
        << Rect{0, 0, 1024, 768} << Rect{0, 0, 1024, 768} << Rect{5, 41, 480, 726} << Rect{505, 440, 500, 265}
        << Rect{485, 20, 539, 420};
    // Only 380 are free above the AUX rows, so the height shrinks to that instead of covering
    // them.
    QTest::newRow("AUX rows higher: shorter above them")
        << Rect{0, 0, 1024, 768} << Rect{0, 0, 1024, 768} << Rect{5, 41, 480, 726} << Rect{505, 380, 500, 265}
        << Rect{485, 0, 539, 380};
    // There are 50 above the AUX rows, but they end at 50 + 265 = 315, and 315 + 420 still fits
    // within 1000.
    QTest::newRow("AUX rows near the top: below them")
        << Rect{0, 0, 1024, 1000} << Rect{0, 0, 1024, 1000} << Rect{5, 41, 480, 958} << Rect{505, 50, 500, 265}
        << Rect{485, 315, 539, 420};
    // With 200 above and 135 below, neither gap is used: the tester keeps its full height at the
    // grid's top.
    QTest::newRow("no room above or below: over them")
        << Rect{0, 0, 1024, 600} << Rect{0, 0, 1024, 600} << Rect{5, 41, 480, 558} << Rect{505, 200, 500, 265}
        << Rect{485, 41, 539, 420};
}

// The tester opens where the rows it highlights stay in sight, narrower where it must, never off the screen.
void InputTesterTest::placementBesideTheGrid()
{
    QFETCH(layout::Rect, available);
    QFETCH(layout::Rect, window);
    QFETCH(layout::Rect, grid);
    QFETCH(layout::Rect, aux);
    QFETCH(layout::Rect, expected);
    // The label column begins after the four boxes and the panel's border.
    const double labels = grid.left + 226;
    const layout::Rect placed = layout::TesterPlacement(window, grid, labels, aux, 560, 420, available);
    // As QRectF, which a failure prints.
    QCOMPARE(QRectF(placed.left, placed.top, placed.width, placed.height),
             QRectF(expected.left, expected.top, expected.width, expected.height));
}

QTEST_MAIN(InputTesterTest)
#include "input_tester_test.moc"
