// SPDX-License-Identifier: MIT
// The main window's resize rules: the arithmetic, and the window following it.
#include <QGroupBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>

#include "editor/widgets/drawing_panel.h"
#include "editor/widgets/banner.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/client_area.h"
#include "editor/widgets/key_button.h"
#include "editor/views/layout_rules.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

// Checks the window's resize rules twice: first as plain arithmetic on numbers, then on a real
// window whose boxes must land where that arithmetic says. The arithmetic tests call the functions
// in layout with tables of worked cases; the window tests click Rotary 5 onto the AUX grid where
// they need all its rows, show the window at a size and compare widget geometry. Rectangles are
// computed in doubles and rounded to pixels only for the comparison with widgets. The declaration
// below lets layout::Rect be a column of a test table and has to come before the first such use.
Q_DECLARE_METATYPE(layout::Rect)

namespace {

// Compares with a tolerance because the banner height is a fraction such as 795 * 141 / 454, and
// sums built from it may differ in the last bits depending on the order of the additions.
bool Near(const layout::Rect& a, const layout::Rect& b)
{
    const auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return near(a.left, b.left) && near(a.top, b.top) && near(a.width, b.width) && near(a.height, b.height);
}

// Spells a rectangle out for QVERIFY2: with a plain QVERIFY around Near, a failure would not show
// the computed numbers.
QString Text(const layout::Rect& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
}

// Rounds position and size separately, so a right or bottom edge can differ by a pixel from the
// rounded edge. Widget geometry is compared exactly and has to be rounded in the same way.
QRect Pixels(const layout::Rect& r) { return {qRound(r.left), qRound(r.top), qRound(r.width), qRound(r.height)}; }

}  // namespace

class LayoutTest final : public QObject {
    Q_OBJECT
private slots:
    void scrollRange_data();
    void scrollRange();
    void mainLayout_data();
    void mainLayout();
    void labelColumns_data();
    void labelColumns();
    void windowFollowsTheRules_data();
    void windowFollowsTheRules();
    void allAuxRowsInView_data();
    void allAuxRowsInView();
    void rightColumnFollowsWheelAndFocus();
    void minimizedMovesNothing();
    void topLineIsGrey();
    void rowsPanelEndsOnTheKeys_data();
    void rowsPanelEndsOnTheKeys();
};

void LayoutTest::scrollRange_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("largeStep");
    // The rows follow one pattern with 25 pixels to a grid row: the maximum is 36 less the whole
    // rows that fit inside. Here 500 / 25 = 20 rows fit, so the maximum is 36 - 20 = 16 and a
    // large step moves 20.
    QTest::newRow("500 inside") << 504 << 500 << 16 << 20;
    // 897 / 25 gives 35 whole rows, which would leave a maximum of 1; above 900 outside the range
    // is 0 all the same. The large step is not compared here, as nothing can scroll.
    QTest::newRow("just over 900 outside") << 901 << 897 << 0 << 1;
    QTest::newRow("900 outside") << 900 << 896 << 1 << 35;
    // No whole row fits in 24 pixels, so the maximum is the full 36, while the large step stays at
    // 1 so that paging still moves.
    QTest::newRow("under one row inside") << 28 << 24 << 36 << 1;
    QTest::newRow("exactly one row") << 29 << 25 << 35 << 1;
    QTest::newRow("nothing inside") << 4 << 0 << 36 << 1;
}

void LayoutTest::scrollRange()
{
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, maximum);
    QFETCH(int, largeStep);
    const layout::ScrollRange range = layout::ScrollRangeFor(outer, inner);
    QCOMPARE(range.maximum, maximum);
    if (maximum > 0)
        QCOMPARE(range.largeStep, largeStep);
}

void LayoutTest::mainLayout_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("rowWidth");
    QTest::addColumn<layout::Rect>("inputPanel");
    QTest::addColumn<layout::Rect>("banner");
    QTest::addColumn<layout::Rect>("optionsFrame");
    // The panel ends at 5 + 400 = 405, where the banner starts; it gets the remaining 1200 - 405 =
    // 795 and a height in the ratio 141 to 454. The options frame stands 20 further right and 10
    // below the banner.
    QTest::newRow("1200 x 800, rows 400 wide")
        << 1200.0 << 800.0 << 400.0 << layout::Rect{5, 1, 400, 799} << layout::Rect{405, 1, 795, 795 * 141.0 / 454}
        << layout::Rect{425, 1 + 795 * 141.0 / 454 + 10, 153, 193};
    // 300 - 405 is negative, so the banner is held at 1 x 1 and the options frame starts at 1 + 1
    // + 10 = 12. The input panel keeps its 400 even though the client is narrower.
    QTest::newRow("narrower than the grid panel") << 300.0 << 600.0 << 400.0 << layout::Rect{5, 1, 400, 599}
                                                  << layout::Rect{405, 1, 1, 1} << layout::Rect{425, 12, 153, 193};
    // Too short for the options and the AUX area: the banner stops shrinking, the column scrolls.
    QTest::newRow("no height") << 800.0 << 0.0 << 400.0 << layout::Rect{5, 1, 400, 0} << layout::Rect{405, 1, 395, 57}
                               << layout::Rect{425, 68, 153, 193};
    // The banner gives up height so that the whole AUX area fits below the options.
    QTest::newRow("1366 x 740: banner capped") << 1366.0 << 740.0 << 400.0 << layout::Rect{5, 1, 400, 739}
                                               << layout::Rect{405, 1, 961, 237} << layout::Rect{425, 248, 153, 193};
    // At its natural height of about 470.5 the banner still leaves room: 1 + 470.5, then 10 + 193
    // + 10 + 285 down to the end of the AUX frame, makes about 969.5 of 1040. At 1366 x 740 the
    // same sum is about 797.5, which is why the banner is cut to 237 there.
    QTest::newRow("1920 x 1040: banner as drawn")
        << 1920.0 << 1040.0 << 400.0 << layout::Rect{5, 1, 400, 1039} << layout::Rect{405, 1, 1515, 1515 * 141.0 / 454}
        << layout::Rect{425, 1 + 1515 * 141.0 / 454 + 10, 153, 193};
}

void LayoutTest::mainLayout()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, rowWidth);
    QFETCH(layout::Rect, inputPanel);
    QFETCH(layout::Rect, banner);
    QFETCH(layout::Rect, optionsFrame);
    const double auxWidth = 420;

    const layout::MainLayout l = layout::ComputeMainLayout(w, h, rowWidth, auxWidth, 153, 193);

    QVERIFY2(Near(l.inputPanel, inputPanel), qPrintable(Text(l.inputPanel)));
    QVERIFY2(Near(l.banner, banner), qPrintable(Text(l.banner)));
    QVERIFY2(Near(l.optionsFrame, optionsFrame), qPrintable(Text(l.optionsFrame)));
    // The AUX frame encloses the AUX panel: 5 left and right, 14 on top, 6 below.
    QVERIFY(Near(l.auxPanel, {optionsFrame.left + 5, optionsFrame.bottom() + 24, auxWidth + 5, 265}));
    // The panel's 265 plus 14 above and 6 below makes 285, and its auxWidth + 5 plus 5 on either
    // side makes auxWidth + 15. The rows then start 5 pixels inside the panel, at left + 10 and
    // bottom + 29.
    QVERIFY(Near(l.auxFrame, {optionsFrame.left, optionsFrame.bottom() + 10, auxWidth + 15, 285}));
    QVERIFY(Near(layout::AuxRowsOrigin(l.optionsFrame), {optionsFrame.left + 10, optionsFrame.bottom() + 29, 0, 0}));
}

void LayoutTest::labelColumns_data()
{
    // Boxes 222 wide and names 50, as the grids measure them at 96 dpi: each grid 404 wide, and
    // 5 + 404 + 20 + 419 (the AUX frame) + 20 = 868 needed before any label grows.
    QTest::addColumn<double>("clientWidth");
    QTest::addColumn<int>("inputWanted");
    QTest::addColumn<int>("auxWanted");
    QTest::addColumn<bool>("auxShown");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("aux");
    QTest::newRow("no labels, wide client") << 1920.0 << 50 << 50 << true << 50 << 50;
    QTest::newRow("input label fits whole") << 1280.0 << 130 << 50 << true << 130 << 50;
    QTest::newRow("a long label grows no further than the limit")
        << 1920.0 << 900 << 50 << false << 50 + layout::kMaxLabelGrowth << 50;
    // 1000 - 868 leaves 132 pixels to share out. Only the input grid wants more, so it gets them
    // all: 50 + 132 = 182, short of the 400 wanted.
    QTest::newRow("as far as the client has room") << 1000.0 << 400 << 50 << true << 182 << 50;
    QTest::newRow("no room at all") << 800.0 << 130 << 130 << true << 50 << 50;
    // The input grid needs 50 of the 132 spare pixels to reach 100. The other 82 go to the AUX
    // grid, giving 50 + 82 = 132.
    QTest::newRow("what one grid leaves goes to the other") << 1000.0 << 100 << 200 << true << 100 << 132;
    // Neither grid can be satisfied, so each gets half of the 132 spare pixels: 50 + 66 = 116.
    QTest::newRow("both wanting more share alike") << 1000.0 << 400 << 400 << true << 116 << 116;
    QTest::newRow("hidden AUX grid stays with its names") << 1920.0 << 50 << 200 << false << 50 << 50;
    // With the AUX frame hidden, the options frame's 153 takes the place of its 419: 5 + 404 + 20
    // + 153 + 20 = 602, and 700 - 602 = 98 goes to the input labels.
    QTest::newRow("without the AUX frame the options frame sets the room") << 700.0 << 400 << 50 << false << 148 << 50;
}

void LayoutTest::labelColumns()
{
    QFETCH(double, clientWidth);
    QFETCH(int, inputWanted);
    QFETCH(int, auxWanted);
    QFETCH(bool, auxShown);
    QFETCH(int, input);
    QFETCH(int, aux);
    const layout::LabelColumnWidths widths =
        layout::FitLabelColumns(clientWidth, 222, {50, inputWanted}, 222, {50, auxWanted}, 153, auxShown);
    QCOMPARE(widths.input, input);
    QCOMPARE(widths.aux, aux);
}

void LayoutTest::windowFollowsTheRules_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("narrow") << QSize(420, 500);
}

void LayoutTest::windowFollowsTheRules()
{
    QFETCH(QSize, size);
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    parts.rotary5OnAux->click();
    QVERIFY(f.Show(size));
    // The window system may apply a new size late, so the test waits until the size has arrived
    // before it reads any geometry.
    QTRY_COMPARE(window.size(), size);

    // The rules are fed the client area the window really got, which can be smaller than the
    // window itself, and the grid widths as measured, so the expectation holds whatever the fonts.
    const QSize client = parts.client->size();
    const layout::MainLayout l = layout::ComputeMainLayout(client.width(), client.height(), GridWidth(window, 0),
                                                           GridWidth(window, vpe::kInputCount), 153, 193);
    QCOMPARE(parts.inputPanel->geometry(), Pixels(l.inputPanel));
    QRect banner = Pixels(l.banner);
    // A right column that scrolls gives its scroll bar's width up from the banner.
    if (parts.rightScroll->isVisible())
        banner.setWidth(std::max(banner.width() - parts.rightScroll->width(), 1));
    QCOMPARE(parts.banner->geometry(), banner);
    QCOMPARE(parts.optionsFrame->geometry(), Pixels(l.optionsFrame));
    QCOMPARE(parts.auxPanel->geometry(), Pixels(l.auxPanel));
    QCOMPARE(parts.auxFrame->geometry(), Pixels(l.auxFrame));
    // The scroll bar runs down the grid panel's right inner edge.
    QCOMPARE(parts.inputScroll->geometry().right(), parts.inputPanel->width() - 4 - 1);
    QCOMPARE(parts.inputScroll->height(), parts.inputPanel->height() - 4);
}

void LayoutTest::allAuxRowsInView_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("1366 x 740") << QSize(1366, 740) << false;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << false;
    QTest::newRow("1024 x 600") << QSize(1024, 600) << false;
    QTest::newRow("1920 x 1040") << QSize(1920, 1040) << false;
    // Too short even with the banner at its least height of 57: 1 + 57 + 10 + 193 + 10 + 285 = 556
    // pixels are needed down to the end of the AUX frame, and 480 are there.
    QTest::newRow("1024 x 480") << QSize(1024, 480) << true;
}

void LayoutTest::allAuxRowsInView()
{
    QFETCH(QSize, client);
    QFETCH(bool, scrolls);
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    parts.rotary5OnAux->click();
    QVERIFY(f.ShowWithClient(client));

    QCOMPARE(parts.rightScroll->isVisible(), scrolls);
    const QRect inView = parts.client->rect();
    const auto whollyInView = [&](const QWidget* shown) {
        return inView.contains(QRect(shown->mapTo(parts.client, QPoint(0, 0)), shown->size()));
    };
    // Checked before any scrolling, as moving the column to its end may take the options out of
    // view at the top.
    QVERIFY(whollyInView(parts.optionsFrame));
    // Too short for both at once: scrolling down brings the whole AUX area in.
    if (scrolls)
        parts.rightScroll->setValue(parts.rightScroll->maximum());
    QVERIFY(whollyInView(parts.auxFrame));
    // "Rotary 5B", the last AUX row, can be seen whole and clicked.
    KeyButton* last = RowOf(window, vpe::kInputCount + 9).key;
    QVERIFY(last->isVisible());
    const QRect key(last->mapTo(parts.client, QPoint(0, 0)), last->size());
    QVERIFY(parts.auxPanel->geometry().contains(key));
    // childAt finds the widget that a click at this point would reach, so a frame or panel lying
    // over the button would fail here although isVisible() is true.
    QCOMPARE(parts.client->childAt(key.center()), last);
    // The banner keeps its drawn proportions wherever the AUX area fits below them anyway.
    const double natural = parts.banner->width() * 141.0 / 454.0;
    // 503 is one more than the 10 + 193 + 10 + 285 below the banner plus the 4 left free under the
    // AUX frame. Clients lower than that may have a capped banner, so its proportions are not
    // tested there.
    if (client.height() >= 1 + natural + 503)
        QVERIFY(std::abs(parts.banner->height() - natural) <= 1);
}

// Where the right column scrolls, the wheel over any of it scrolls it without changing a box,
// and Tab into a row below or above the view brings that row in.
void LayoutTest::rightColumnFollowsWheelAndFocus()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    parts.rotary5OnAux->click();
    QVERIFY(f.ShowWithClient({1024, 480}));
    QApplication::setActiveWindow(&window);
    QScrollBar* right = parts.rightScroll;
    QVERIFY(right->isVisible());
    // Sends the event straight to the widget at its centre. An angle delta of 120 is one notch of
    // a common mouse wheel; a negative value scrolls down.
    const auto wheel = [](QWidget* over, int delta) {
        const QPointF at = over->rect().center();
        QWheelEvent turn(at, over->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                         false);
        QApplication::sendEvent(over, &turn);
    };

    wheel(RowOf(window, vpe::kInputCount).ctrl, -120);
    QVERIFY(right->value() > 0);
    // The pointer was over a check box, which must pass the wheel on to the column and keep its
    // own state.
    QVERIFY(!RowOf(window, vpe::kInputCount).ctrl->isChecked());
    wheel(parts.banner, 120);
    QCOMPARE(right->value(), 0);
    // The wheel over the input grid still scrolls the input grid alone.
    wheel(RowOf(window, 0).ctrl, -120);
    QCOMPARE(right->value(), 0);

    const auto inView = [&parts](const QWidget* shown) {
        const QRect at(shown->mapTo(parts.client, QPoint(0, 0)), shown->size());
        return parts.client->rect().contains(at);
    };
    QWidget* last = RowOf(window, vpe::kInputCount + 9).repeat;
    QVERIFY(!inView(last));
    // The key button is the last tab stop in its row, so Tab from here must land in the first box
    // of the row below, which the previous line found to be out of view.
    RowOf(window, vpe::kInputCount + 8).key->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(RowOf(window, vpe::kInputCount + 8).key, Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    QCOMPARE(now->parentWidget(), parts.auxRows);
    QCOMPARE(now->y(), last->y());  // the last row's first box
    QVERIFY(inView(now));

    // Now the opposite direction: a box near the top of the column takes the focus, and the column
    // has to move up from its end to show it.
    parts.relay8OnAux->setFocus(Qt::TabFocusReason);
    QVERIFY(inView(parts.relay8OnAux));
    QVERIFY(right->value() < right->maximum());
}

void LayoutTest::minimizedMovesNothing()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    QVERIFY(f.Show({1200, 800}));
    const QRect banner = parts.banner->geometry();

    window.setWindowState(Qt::WindowMinimized);
    // Resizes the client area directly, as a minimized window could report an odd size. The banner
    // must keep its place until the window is restored.
    parts.client->resize(700, 400);
    QCOMPARE(parts.banner->geometry(), banner);

    window.setWindowState(Qt::WindowNoState);
    window.resize(1000, 700);
    QTRY_VERIFY(parts.banner->geometry() != banner);
    // right() + 1 is the panel's outer edge, so this is the same rule as in mainLayout: the banner
    // takes the client width from the end of the input panel onwards.
    QCOMPARE(parts.banner->width(), parts.client->width() - parts.inputPanel->geometry().right() - 1);
}

void LayoutTest::topLineIsGrey()
{
    EditorFixture f;
    const WindowParts parts(*f.window);
    QVERIFY(f.Show({1000, 700}));
    const QImage image = parts.client->grab().toImage();
    // The rules place the panels at y = 1, which leaves row 0 to the client area itself. The
    // points span a client 1000 wide, from its first column to its last, and are scaled because
    // the grabbed image is in device pixels.
    for (const int x : {0, 2, 700, 999})
        QCOMPARE(image.pixelColor(qRound(x * image.devicePixelRatio()), 0), QColor(190, 190, 190));
}

void LayoutTest::rowsPanelEndsOnTheKeys_data()
{
    QTest::addColumn<int>("first");
    QTest::newRow("input grid") << 0;
    QTest::newRow("AUX grid") << int{vpe::kInputCount};
}

// Whatever the screen's dpi (ctest runs this at 96 and at 120), each grid's rows panel ends
// on its key buttons' right border: no key is cut off, and the lines run under the whole row.
void LayoutTest::rowsPanelEndsOnTheKeys()
{
    // The entry number of the grid's first row, which selects both the rows panel and the key
    // button to measure.
    QFETCH(int, first);
    EditorFixture f;
    const WindowParts parts(*f.window);
    const DrawingPanel* rows = first == 0 ? parts.inputRows : parts.auxRows;
    const KeyButton* key = RowOf(*f.window, first).key;
    // right() is the last pixel of the button, so the panel's width must be exactly one more. A
    // larger width would leave a strip beside the keys and a smaller one would cut off their
    // border.
    QCOMPARE(rows->width(), key->geometry().right() + 1);
    QVERIFY(
        rows->Lines().contains(QLine(0, key->geometry().bottom() + 1, rows->width(), key->geometry().bottom() + 1)));
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
