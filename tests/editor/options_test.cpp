// SPDX-License-Identifier: MIT
// The trackball/AUX options: enabling rules, the AUX area, LayoutAuxRows.
#include <QGroupBox>
#include <QScrollBar>
#include <QtTest>

#include "editor/widgets/border_panel.h"
#include "editor/widgets/client_area.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/widgets/key_button.h"
#include "editor/widgets/row_label.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Whether the AUX area is shown; fails the test when its parts disagree.
bool AuxAreaVisible(const MainWindow& window)
{
    const WindowParts parts(window);
    const bool area = parts.auxFrame->isVisibleTo(&window);
    // isVisibleTo() asks whether a widget would show if the window did, so the answer also holds
    // in tests that never show the window. The frame gives the answer and the other parts must
    // match it.
    bool same = parts.auxPanel->isVisibleTo(&window) == area && parts.auxRows->isVisibleTo(&window) == area;
    // The AUX rows follow the input rows in one numbering: AUX row k is row kInputCount + k.
    for (int k = 0; k < 10; ++k)
        for (QWidget* w : RowOf(window, vpe::kInputCount + k).Widgets())
            same = same && w->isVisibleTo(&window) == area;
    // qFail() records the failure and carries on. The QFAIL macro contains a plain return, which a
    // function returning bool cannot have.
    if (!same)
        QTest::qFail("parts of the AUX area disagree", __FILE__, __LINE__);
    return area;
}

}  // namespace

class OptionsTest final : public QObject {
    Q_OBJECT
private slots:
    void enabling_data();
    void enabling();
    void auxValuesSurviveHiding();
    void auxRowsLayout();
    void auxRowsFollowTheWindow();
};

void OptionsTest::enabling_data()
{
    QTest::addColumn<QString>("clicks");  // option boxes clicked in turn
    QTest::addColumn<bool>("threeEnabled");
    QTest::addColumn<bool>("auxShown");
    QTest::newRow("default") << "" << true << false;
    QTest::newRow("Rotary-5") << "4" << false << true;
    QTest::newRow("Relay-8") << "5" << false << false;
    QTest::newRow("both") << "45" << false << true;
    // Traced: 4 ticks Rotary-5, 5 ticks Relay-8, 4 unticks Rotary-5. Relay-8 alone remains, which
    // keeps the three boxes disabled but shows no AUX area.
    QTest::newRow("Rotary-5 off under Relay-8") << "454" << false << false;
    QTest::newRow("then Relay-8 off") << "4545" << true << false;
    QTest::newRow("Relay-8 off under Rotary-5") << "545" << false << true;
    QTest::newRow("Rotary-5 on and off") << "44" << true << false;
}

void OptionsTest::enabling()
{
    QFETCH(QString, clicks);
    QFETCH(bool, threeEnabled);
    QFETCH(bool, auxShown);
    // Each table row runs twice, with the three boxes unticked and then ticked, on a new window
    // each time.
    for (const bool preset : {false, true}) {
        EditorFixture f;
        MainWindow& window = *f.window;
        const WindowParts parts(window);
        // These clicks must come before the option clicks: click() does nothing on a disabled box.
        if (preset)
            for (QCheckBox* box : {parts.reverseX, parts.reverseY, parts.activeHigh})
                box->click();
        // Indexed by the digits in `clicks`, so the order matters. Entry 0 is null and 5 is the
        // last entry: the column may hold the digits 1 to 5.
        QCheckBox* byDigit[] = {nullptr,          parts.reverseX,     parts.reverseY,
                                parts.activeHigh, parts.rotary5OnAux, parts.relay8OnAux};

        for (const QChar digit : clicks)
            byDigit[digit.digitValue()]->click();

        for (QCheckBox* box : {parts.reverseX, parts.reverseY, parts.activeHigh}) {
            QCOMPARE(box->isEnabled(), threeEnabled);
            QCOMPARE(box->isChecked(), preset);  // greyed boxes keep their state
        }
        QCOMPARE(AuxAreaVisible(window), auxShown);
        // Disabled boxes still count in the image.
        QCOMPARE(window.Doc().Image()[vpe::kOptionsOffset] & 7, preset ? 7 : 0);
    }
}

void OptionsTest::auxValuesSurviveHiding()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    parts.rotary5OnAux->click();
    // The key that the prompts answer with, set before the click that asks for it. The row shows
    // key code 7 as D.
    f.prompts.keys = {{7}};
    RowOf(window, vpe::kInputCount + 5).key->click();
    RowOf(window, vpe::kInputCount + 5).ctrl->click();
    RowOf(window, vpe::kInputCount + 9).shift->click();

    parts.rotary5OnAux->click();

    QVERIFY(!AuxAreaVisible(window));
    // Rows and entries share their numbers: with kInputCount at 36, AUX row 5 is entry 41 and AUX
    // row 9 is entry 45.
    const vpe::ConfigImage image = window.Doc().Image();
    QCOMPARE(image[vpe::FlagsOffset(41)], 9);  // Rotary 3B: Control, no repeat
    QCOMPARE(image[vpe::KeyOffset(41)], 7);
    QCOMPARE(image[vpe::FlagsOffset(45)], 10);
    QCOMPARE(image[vpe::kOptionsOffset], 0);

    parts.rotary5OnAux->click();
    QCOMPARE(RowOf(window, vpe::kInputCount + 5).key->text(), QStringLiteral("D"));
    QVERIFY(RowOf(window, vpe::kInputCount + 5).ctrl->isChecked());
}

void OptionsTest::auxRowsLayout()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    const int inputColumn = RowOf(window, 0).label->width();
    QVERIFY(f.Show({1280, 900}));

    parts.rotary5OnAux->click();

    const QStringList labels{"Rotary 1A", "Rotary 1B", "Rotary 2A", "Rotary 2B", "Rotary 3A",
                             "Rotary 3B", "Rotary 4A", "Rotary 4B", "Rotary 5A", "Rotary 5B"};
    const int lcw = RowOf(window, vpe::kInputCount).label->width();  // the AUX label column
    QVERIFY(lcw > inputColumn);  // the AUX labels are wider: each grid has its own column
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(RowOf(window, vpe::kInputCount + k).label->EntryName(), labels[k]);
        QVERIFY(!RowOf(window, vpe::kInputCount + k).repeat->isEnabled());
        QVERIFY(RowOf(window, vpe::kInputCount + k).ctrl->isEnabled());
        // Rows are 25 pixels apart. For k = 3 the Repeat box starts at y 79 and the key at y 76;
        // the key is 24 high, so it ends at 99 and the row's line follows at 100.
        QCOMPARE(RowOf(window, vpe::kInputCount + k).repeat->geometry(), QRect(1, 25 * k + 4, 65, 17));
        QCOMPARE(RowOf(window, vpe::kInputCount + k).label->geometry(), QRect(224, 25 * k + 4, lcw, 17));
        QCOMPARE(RowOf(window, vpe::kInputCount + k).key->geometry(), QRect(226 + lcw, 25 * k + 1, 107, 24));
        QVERIFY(RowOf(window, vpe::kInputCount + k).label->fontMetrics().horizontalAdvance(labels[k]) < lcw);
    }
    // Each key keeps its right border inside the panel, and every row's line shows, the last too.
    QCOMPARE(parts.auxRows->size(), QSize(lcw + 333, 251));
    // right() is x + width - 1, here 226 + lcw + 107 - 1 = lcw + 332: the last column of a panel
    // lcw + 333 wide.
    QCOMPARE(RowOf(window, vpe::kInputCount).key->geometry().right(), parts.auxRows->width() - 1);
    // For k = 9 the line is at y 250, the last pixel row of a panel 251 high. One pixel less would
    // cut it off.
    for (int k = 0; k < 10; ++k)
        QVERIFY(parts.auxRows->Lines().contains(QLine(0, 25 * k + 25, lcw + 333, 25 * k + 25)));
    // The first key covers y 1 to 24 and the second starts at 26, which leaves y 25 free for the
    // line between them.
    const KeyButton* firstKey = RowOf(window, vpe::kInputCount).key;
    QVERIFY(RowOf(window, vpe::kInputCount + 1).key->y() > firstKey->geometry().bottom() + 1);
    // The input grid keeps its own, narrower label column: its rows still end at the scroll bar.
    QVERIFY(RowOf(window, 0).label->width() < lcw);
    QCOMPARE(parts.inputRows->width(), parts.inputScroll->x());
    QCOMPARE(parts.inputPanel->width(), qRound(GridWidth(window, 0)));
    QVERIFY(parts.auxRows->Lines().contains(QLine(223, 0, 223, 251)));
    // Stacked front to back: rows' panel, border panel, frame.
    const QObjectList& order = parts.client->children();
    // Qt paints siblings in the order of children(), later ones on top, so a higher index is
    // nearer the front.
    QVERIFY(order.indexOf(parts.auxFrame) < order.indexOf(parts.auxPanel));
    QVERIFY(order.indexOf(parts.auxPanel) < order.indexOf(parts.auxRows));
}

void OptionsTest::auxRowsFollowTheWindow()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const WindowParts parts(window);
    QVERIFY(f.Show({1280, 900}));
    parts.rotary5OnAux->click();
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000), QSize(1280, 900)}) {
        window.resize(size);
        // The new size may arrive some events later, so wait for it before reading any geometry.
        QTRY_COMPARE(parts.client->width(), size.width());
        const QRect frame = parts.optionsFrame->geometry();
        // y + height is the first pixel below the options frame: the rows start 29 pixels under
        // that and 10 in from the frame's left side, at every window size.
        QCOMPARE(parts.auxRows->pos(), QPoint(frame.x() + 10, frame.y() + frame.height() + 29));
        // The frame encloses the border panel, which encloses the rows.
        QVERIFY(parts.auxFrame->geometry().contains(parts.auxPanel->geometry()));
        QVERIFY(parts.auxPanel->geometry().contains(parts.auxRows->geometry()));
    }
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
