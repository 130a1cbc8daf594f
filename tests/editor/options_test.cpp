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
    const bool area = Control<QGroupBox>(window, vpe::names::kAuxFrame)->isVisibleTo(&window);
    bool same = Control<BorderPanel>(window, vpe::names::kAuxPanel)->isVisibleTo(&window) == area && Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->isVisibleTo(&window) == area;
    for (int k = 0; k < 10; ++k)
        for (QWidget* w : RowOf(window, vpe::kInputCount + k).Widgets())
            same = same && w->isVisibleTo(&window) == area;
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
    for (const bool preset : {false, true}) {
        EditorFixture f;
        MainWindow& window = *f.window;
        if (preset)
            for (QCheckBox* box : {Control<QCheckBox>(window, vpe::names::kReverseX), Control<QCheckBox>(window, vpe::names::kReverseY), Control<QCheckBox>(window, vpe::names::kActiveHigh)})
                box->click();
        QCheckBox* byDigit[] = {nullptr, Control<QCheckBox>(window, vpe::names::kReverseX), Control<QCheckBox>(window, vpe::names::kReverseY), Control<QCheckBox>(window, vpe::names::kActiveHigh), Control<QCheckBox>(window, vpe::names::kRotary5OnAux), Control<QCheckBox>(window, vpe::names::kRelay8OnAux)};

        for (const QChar digit : clicks)
            byDigit[digit.digitValue()]->click();

        for (QCheckBox* box : {Control<QCheckBox>(window, vpe::names::kReverseX), Control<QCheckBox>(window, vpe::names::kReverseY), Control<QCheckBox>(window, vpe::names::kActiveHigh)}) {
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
    Control<QCheckBox>(window, vpe::names::kRotary5OnAux)->click();
    f.prompts.keys = {7};
    RowOf(window, vpe::kInputCount + 5).key->click();
    RowOf(window, vpe::kInputCount + 5).ctrl->click();
    RowOf(window, vpe::kInputCount + 9).shift->click();

    Control<QCheckBox>(window, vpe::names::kRotary5OnAux)->click();

    QVERIFY(!AuxAreaVisible(window));
    const vpe::ConfigImage image = window.Doc().Image();
    QCOMPARE(image[vpe::FlagsOffset(41)], 9);  // Rotary 3B: Control, no repeat
    QCOMPARE(image[vpe::KeyOffset(41)], 7);
    QCOMPARE(image[vpe::FlagsOffset(45)], 10);
    QCOMPARE(image[vpe::kOptionsOffset], 0);

    Control<QCheckBox>(window, vpe::names::kRotary5OnAux)->click();
    QCOMPARE(RowOf(window, vpe::kInputCount + 5).key->text(), QStringLiteral("D"));
    QVERIFY(RowOf(window, vpe::kInputCount + 5).ctrl->isChecked());
}

void OptionsTest::auxRowsLayout()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const int inputColumn = RowOf(window, 0).label->width();
    QVERIFY(f.Show({1280, 900}));

    Control<QCheckBox>(window, vpe::names::kRotary5OnAux)->click();

    const QStringList labels{"Rotary 1A", "Rotary 1B", "Rotary 2A", "Rotary 2B", "Rotary 3A",
                             "Rotary 3B", "Rotary 4A", "Rotary 4B", "Rotary 5A", "Rotary 5B"};
    const int lcw = RowOf(window, vpe::kInputCount).label->width();  // the AUX label column
    QVERIFY(lcw > inputColumn);  // the AUX labels are wider: each grid has its own column
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(RowOf(window, vpe::kInputCount + k).label->EntryName(), labels[k]);
        QVERIFY(!RowOf(window, vpe::kInputCount + k).repeat->isEnabled());
        QVERIFY(RowOf(window, vpe::kInputCount + k).ctrl->isEnabled());
        QCOMPARE(RowOf(window, vpe::kInputCount + k).repeat->geometry(), QRect(1, 25 * k + 4, 65, 17));
        QCOMPARE(RowOf(window, vpe::kInputCount + k).label->geometry(), QRect(224, 25 * k + 4, lcw, 17));
        QCOMPARE(RowOf(window, vpe::kInputCount + k).key->geometry(), QRect(226 + lcw, 25 * k + 1, 107, 24));
        QVERIFY(RowOf(window, vpe::kInputCount + k).label->fontMetrics().horizontalAdvance(labels[k]) < lcw);
    }
    // Each key keeps its right border inside the panel, and every row's line shows, the last too.
    QCOMPARE(Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->size(), QSize(lcw + 333, 251));
    QCOMPARE(RowOf(window, vpe::kInputCount + 0).key->geometry().right(), Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->width() - 1);
    for (int k = 0; k < 10; ++k)
        QVERIFY(Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->Lines().contains(QLine(0, 25 * k + 25, lcw + 333, 25 * k + 25)));
    QVERIFY(RowOf(window, vpe::kInputCount + 1).key->y() > RowOf(window, vpe::kInputCount + 0).key->geometry().bottom() + 1);
    // The input grid keeps its own, narrower label column: its rows still end at the scroll bar.
    QVERIFY(RowOf(window, 0).label->width() < lcw);
    QCOMPARE(Control<DrawingPanel>(window, vpe::names::kInputRowsPanel)->width(), Control<QScrollBar>(window, vpe::names::kInputScrollBar)->x());
    QCOMPARE(Control<BorderPanel>(window, vpe::names::kInputPanel)->width(), qRound(GridWidth(window, 0)));
    QVERIFY(Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->Lines().contains(QLine(223, 0, 223, 251)));
    // Stacked front to back: rows' panel, border panel, frame.
    const QObjectList& order = Control<ClientArea>(window, vpe::names::kClient)->children();
    QVERIFY(order.indexOf(Control<QGroupBox>(window, vpe::names::kAuxFrame)) < order.indexOf(Control<BorderPanel>(window, vpe::names::kAuxPanel)));
    QVERIFY(order.indexOf(Control<BorderPanel>(window, vpe::names::kAuxPanel)) < order.indexOf(Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)));
}

void OptionsTest::auxRowsFollowTheWindow()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    QVERIFY(f.Show({1280, 900}));
    Control<QCheckBox>(window, vpe::names::kRotary5OnAux)->click();
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000), QSize(1280, 900)}) {
        window.resize(size);
        QTRY_COMPARE(Control<ClientArea>(window, vpe::names::kClient)->width(), size.width());
        const QRect frame = Control<QGroupBox>(window, vpe::names::kOptionsFrame)->geometry();
        QCOMPARE(Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->pos(), QPoint(frame.x() + 10, frame.y() + frame.height() + 29));
        // The frame encloses the border panel, which encloses the rows.
        QVERIFY(Control<QGroupBox>(window, vpe::names::kAuxFrame)->geometry().contains(Control<BorderPanel>(window, vpe::names::kAuxPanel)->geometry()));
        QVERIFY(Control<BorderPanel>(window, vpe::names::kAuxPanel)->geometry().contains(Control<DrawingPanel>(window, vpe::names::kAuxRowsPanel)->geometry()));
    }
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
