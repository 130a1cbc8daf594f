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
bool AuxAreaVisible(const MainWindow& form)
{
    const bool area = form.AuxFrame()->isVisibleTo(&form);
    bool same = form.AuxPanel()->isVisibleTo(&form) == area && form.AuxRowsPanel()->isVisibleTo(&form) == area;
    for (int k = 0; k < 10; ++k)
        for (QWidget* w : form.AuxRow(k).Widgets())
            same = same && w->isVisibleTo(&form) == area;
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
        MainWindow& form = *f.form;
        if (preset)
            for (QCheckBox* box : {form.ReverseXBox(), form.ReverseYBox(), form.ActiveHighBox()})
                box->click();
        QCheckBox* byDigit[] = {nullptr, form.ReverseXBox(), form.ReverseYBox(), form.ActiveHighBox(), form.Rotary5OnAuxBox(), form.Relay8OnAuxBox()};

        for (const QChar digit : clicks)
            byDigit[digit.digitValue()]->click();

        for (QCheckBox* box : {form.ReverseXBox(), form.ReverseYBox(), form.ActiveHighBox()}) {
            QCOMPARE(box->isEnabled(), threeEnabled);
            QCOMPARE(box->isChecked(), preset);  // greyed boxes keep their state
        }
        QCOMPARE(AuxAreaVisible(form), auxShown);
        // Disabled boxes still count in the image.
        QCOMPARE(form.Doc().Image()[vpe::kOptionsOffset] & 7, preset ? 7 : 0);
    }
}

void OptionsTest::auxValuesSurviveHiding()
{
    EditorFixture f;
    MainWindow& form = *f.form;
    form.Rotary5OnAuxBox()->click();
    f.prompts.keys = {7};
    form.AuxKeyButton(5)->click();
    form.AuxCtrlBox(5)->click();
    form.AuxShiftBox(9)->click();

    form.Rotary5OnAuxBox()->click();

    QVERIFY(!AuxAreaVisible(form));
    const vpe::ConfigImage image = form.Doc().Image();
    QCOMPARE(image[vpe::FlagsOffset(41)], 9);  // Rotary 3B: Control, no repeat
    QCOMPARE(image[vpe::KeyOffset(41)], 7);
    QCOMPARE(image[vpe::FlagsOffset(45)], 10);
    QCOMPARE(image[vpe::kOptionsOffset], 0);

    form.Rotary5OnAuxBox()->click();
    QCOMPARE(form.AuxKeyButton(5)->text(), QStringLiteral("D"));
    QVERIFY(form.AuxCtrlBox(5)->isChecked());
}

void OptionsTest::auxRowsLayout()
{
    EditorFixture f;
    MainWindow& form = *f.form;
    const float inputColumn = f.context.labelColumnWidth;
    QVERIFY(f.Show({1280, 900}));

    form.Rotary5OnAuxBox()->click();

    const QStringList labels{"Rotary 1A", "Rotary 1B", "Rotary 2A", "Rotary 2B", "Rotary 3A",
                             "Rotary 3B", "Rotary 4A", "Rotary 4B", "Rotary 5A", "Rotary 5B"};
    const int lcw = static_cast<int>(f.context.labelColumnWidth);
    QVERIFY(f.context.labelColumnWidth > inputColumn);  // the AUX labels are wider and win
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(form.AuxLabel(k)->Tag(), labels[k]);
        QVERIFY(!form.AuxRepeatBox(k)->isEnabled());
        QVERIFY(form.AuxCtrlBox(k)->isEnabled());
        QCOMPARE(form.AuxRepeatBox(k)->geometry(), QRect(1, 25 * k + 4, 65, 17));
        QCOMPARE(form.AuxLabel(k)->geometry(), QRect(224, 25 * k + 4, lcw, 17));
        QCOMPARE(form.AuxKeyButton(k)->geometry(), QRect(226 + lcw, 25 * k + 1, 107, 24));
        QVERIFY(form.AuxLabel(k)->fontMetrics().horizontalAdvance(labels[k]) < lcw);
    }
    // Each key keeps its right border inside the panel, and every row's line shows, the last too.
    QCOMPARE(form.AuxRowsPanel()->size(), QSize(lcw + 333, 251));
    QCOMPARE(form.AuxKeyButton(0)->geometry().right(), form.AuxRowsPanel()->width() - 1);
    for (int k = 0; k < 10; ++k)
        QVERIFY(form.AuxRowsPanel()->Lines().contains(QLine(0, 25 * k + 25, lcw + 333, 25 * k + 25)));
    QVERIFY(form.AuxKeyButton(1)->y() > form.AuxKeyButton(0)->geometry().bottom() + 1);
    // The input grid keeps its own, narrower label column: its rows still end at the scroll bar.
    QVERIFY(form.InputLabel(0)->width() < lcw);
    QCOMPARE(form.InputRowsPanel()->width(), form.InputScrollBar()->x());
    QCOMPARE(form.InputPanel()->width(), qRound(form.InputRowWidth()));
    QVERIFY(form.AuxRowsPanel()->Lines().contains(QLine(223, 0, 223, 251)));
    // Stacked front to back: rows' panel, border panel, frame.
    const QObjectList& order = form.ClientPanel()->children();
    QVERIFY(order.indexOf(form.AuxFrame()) < order.indexOf(form.AuxPanel()));
    QVERIFY(order.indexOf(form.AuxPanel()) < order.indexOf(form.AuxRowsPanel()));
    QCOMPARE(f.context.screenRatio.value, 15.0);
}

void OptionsTest::auxRowsFollowTheWindow()
{
    EditorFixture f;
    MainWindow& form = *f.form;
    QVERIFY(f.Show({1280, 900}));
    form.Rotary5OnAuxBox()->click();
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000), QSize(1280, 900)}) {
        form.resize(size);
        QTRY_COMPARE(form.ClientPanel()->width(), size.width());
        const QRect frame = form.OptionsFrame()->geometry();
        QCOMPARE(form.AuxRowsPanel()->pos(), QPoint(frame.x() + 10, frame.y() + frame.height() + 29));
        // The frame encloses the border panel, which encloses the rows.
        QVERIFY(form.AuxFrame()->geometry().contains(form.AuxPanel()->geometry()));
        QVERIFY(form.AuxPanel()->geometry().contains(form.AuxRowsPanel()->geometry()));
    }
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
