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
    const bool area = window.AuxFrame()->isVisibleTo(&window);
    bool same = window.AuxPanel()->isVisibleTo(&window) == area && window.AuxRowsPanel()->isVisibleTo(&window) == area;
    for (int k = 0; k < 10; ++k)
        for (QWidget* w : window.AuxRow(k).Widgets())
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
            for (QCheckBox* box : {window.ReverseXBox(), window.ReverseYBox(), window.ActiveHighBox()})
                box->click();
        QCheckBox* byDigit[] = {nullptr, window.ReverseXBox(), window.ReverseYBox(), window.ActiveHighBox(), window.Rotary5OnAuxBox(), window.Relay8OnAuxBox()};

        for (const QChar digit : clicks)
            byDigit[digit.digitValue()]->click();

        for (QCheckBox* box : {window.ReverseXBox(), window.ReverseYBox(), window.ActiveHighBox()}) {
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
    window.Rotary5OnAuxBox()->click();
    f.prompts.keys = {7};
    window.AuxKeyButton(5)->click();
    window.AuxCtrlBox(5)->click();
    window.AuxShiftBox(9)->click();

    window.Rotary5OnAuxBox()->click();

    QVERIFY(!AuxAreaVisible(window));
    const vpe::ConfigImage image = window.Doc().Image();
    QCOMPARE(image[vpe::FlagsOffset(41)], 9);  // Rotary 3B: Control, no repeat
    QCOMPARE(image[vpe::KeyOffset(41)], 7);
    QCOMPARE(image[vpe::FlagsOffset(45)], 10);
    QCOMPARE(image[vpe::kOptionsOffset], 0);

    window.Rotary5OnAuxBox()->click();
    QCOMPARE(window.AuxKeyButton(5)->text(), QStringLiteral("D"));
    QVERIFY(window.AuxCtrlBox(5)->isChecked());
}

void OptionsTest::auxRowsLayout()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    const float inputColumn = f.context.labelColumnWidth;
    QVERIFY(f.Show({1280, 900}));

    window.Rotary5OnAuxBox()->click();

    const QStringList labels{"Rotary 1A", "Rotary 1B", "Rotary 2A", "Rotary 2B", "Rotary 3A",
                             "Rotary 3B", "Rotary 4A", "Rotary 4B", "Rotary 5A", "Rotary 5B"};
    const int lcw = static_cast<int>(f.context.labelColumnWidth);
    QVERIFY(f.context.labelColumnWidth > inputColumn);  // the AUX labels are wider and win
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(window.AuxLabel(k)->EntryName(), labels[k]);
        QVERIFY(!window.AuxRepeatBox(k)->isEnabled());
        QVERIFY(window.AuxCtrlBox(k)->isEnabled());
        QCOMPARE(window.AuxRepeatBox(k)->geometry(), QRect(1, 25 * k + 4, 65, 17));
        QCOMPARE(window.AuxLabel(k)->geometry(), QRect(224, 25 * k + 4, lcw, 17));
        QCOMPARE(window.AuxKeyButton(k)->geometry(), QRect(226 + lcw, 25 * k + 1, 107, 24));
        QVERIFY(window.AuxLabel(k)->fontMetrics().horizontalAdvance(labels[k]) < lcw);
    }
    // Each key keeps its right border inside the panel, and every row's line shows, the last too.
    QCOMPARE(window.AuxRowsPanel()->size(), QSize(lcw + 333, 251));
    QCOMPARE(window.AuxKeyButton(0)->geometry().right(), window.AuxRowsPanel()->width() - 1);
    for (int k = 0; k < 10; ++k)
        QVERIFY(window.AuxRowsPanel()->Lines().contains(QLine(0, 25 * k + 25, lcw + 333, 25 * k + 25)));
    QVERIFY(window.AuxKeyButton(1)->y() > window.AuxKeyButton(0)->geometry().bottom() + 1);
    // The input grid keeps its own, narrower label column: its rows still end at the scroll bar.
    QVERIFY(window.InputLabel(0)->width() < lcw);
    QCOMPARE(window.InputRowsPanel()->width(), window.InputScrollBar()->x());
    QCOMPARE(window.InputPanel()->width(), qRound(window.InputRowWidth()));
    QVERIFY(window.AuxRowsPanel()->Lines().contains(QLine(223, 0, 223, 251)));
    // Stacked front to back: rows' panel, border panel, frame.
    const QObjectList& order = window.ClientPanel()->children();
    QVERIFY(order.indexOf(window.AuxFrame()) < order.indexOf(window.AuxPanel()));
    QVERIFY(order.indexOf(window.AuxPanel()) < order.indexOf(window.AuxRowsPanel()));
    QCOMPARE(f.context.screenRatio.value, 15.0);
}

void OptionsTest::auxRowsFollowTheWindow()
{
    EditorFixture f;
    MainWindow& window = *f.window;
    QVERIFY(f.Show({1280, 900}));
    window.Rotary5OnAuxBox()->click();
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000), QSize(1280, 900)}) {
        window.resize(size);
        QTRY_COMPARE(window.ClientPanel()->width(), size.width());
        const QRect frame = window.OptionsFrame()->geometry();
        QCOMPARE(window.AuxRowsPanel()->pos(), QPoint(frame.x() + 10, frame.y() + frame.height() + 29));
        // The frame encloses the border panel, which encloses the rows.
        QVERIFY(window.AuxFrame()->geometry().contains(window.AuxPanel()->geometry()));
        QVERIFY(window.AuxPanel()->geometry().contains(window.AuxRowsPanel()->geometry()));
    }
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
