// SPDX-License-Identifier: MIT
// The input grid: geometry, the Repeat interlock, the modified flag, key buttons, scrolling.
#include <QScrollBar>
#include <QtTest>

#include "editor/border_panel.h"
#include "editor/drawing_panel.h"
#include "editor/key_button.h"
#include "editor/row_label.h"
#include "editor_fixture.h"

namespace {

// Row state as letters: R Repeat, C Control, A Alt, S Shift.
QString StateOf(const Form1& form, int i)
{
    QString s;
    s += form.ChkRepeat(i)->isChecked() ? "R" : "";
    s += form.ChkCtrl(i)->isChecked() ? "C" : "";
    s += form.ChkAlt(i)->isChecked() ? "A" : "";
    s += form.ChkShift(i)->isChecked() ? "S" : "";
    return s;
}

QCheckBox* BoxOf(const Form1& form, int i, QChar letter)
{
    switch (letter.toLatin1()) {
    case 'R':
        return form.ChkRepeat(i);
    case 'C':
        return form.ChkCtrl(i);
    case 'A':
        return form.ChkAlt(i);
    default:
        return form.ChkShift(i);
    }
}

// Puts a row into a state by clicks that the interlock lets stand.
void Click(Form1& form, int i, const QString& letters)
{
    for (const QChar letter : letters)
        BoxOf(form, i, letter)->click();
}

}  // namespace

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
    void ampersandCaptionIsLiteral();
    void scrollRange_data();
    void scrollRange();
    void shrinkingKeepsTheValueInRange();
};

void GridTest::rowsSitOnTheDesignGrid()
{
    EditorFixture f;
    const Form1& form = *f.form;
    const int lcw = static_cast<int>(f.module.LabelColumnWidth);
    for (int i : {0, 1, 35}) {
        QCOMPARE(form.LabelI(i)->Tag(), QStringLiteral("Input%1").arg(i + 1));
        QCOMPARE(form.ChkRepeat(i)->geometry(), QRect(1, 25 * i + 4, 65, 17));
        QCOMPARE(form.ChkCtrl(i)->geometry(), QRect(66, 25 * i + 4, 66, 17));
        QCOMPARE(form.ChkAlt(i)->geometry(), QRect(132, 25 * i + 4, 41, 17));
        QCOMPARE(form.ChkShift(i)->geometry(), QRect(173, 25 * i + 4, 50, 17));
        QCOMPARE(form.LabelI(i)->geometry(), QRect(224, 25 * i + 4, lcw, 17));
        QCOMPARE(form.SKey(i)->geometry(), QRect(226 + lcw, 25 * i + 1, 107, 24));
    }
    // The inner panel ends exactly at the key buttons' right edge; 36 rows and one line.
    QCOMPARE(form.PicInner()->size(), QSize(lcw + 333, 901));
    QVERIFY(form.PicInner()->Lines().contains(QLine(223, 0, 223, 901)));
    QVERIFY(form.PicInner()->Lines().contains(QLine(0, 900, lcw + 333, 900)));
    QCOMPARE(form.PicInner()->Lines().size(), 37);
    // Every label fits its column.
    for (int i = 0; i < 36; ++i)
        QVERIFY(form.LabelI(i)->fontMetrics().horizontalAdvance(form.LabelI(i)->Tag()) + 1 <= lcw);
}

void GridTest::drawingSurvivesRepaints()
{
    EditorFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    for (int pass = 0; pass < 2; ++pass) {
        f.form->PicInner()->repaint();
        const QImage image = f.form->PicInner()->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const auto at = [&](int x, int y) { return image.pixelColor(qRound(x * dpr), qRound(y * dpr)); };
        // The vertical rule left of the labels and a row line under row 2.
        QCOMPARE(at(223, 12), QColor(170, 170, 170));
        QCOMPARE(at(20, 75), QColor(170, 170, 170));
        // Some ink of "Input3" in its cell.
        const QImage label = f.form->LabelI(2)->grab().toImage();
        bool ink = false;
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
    QTest::addColumn<int>("flags");
    QTest::newRow("Control on a repeating row") << "R" << "C" << "C" << 9;
    QTest::newRow("Alt on a repeating row") << "R" << "A" << "A" << 12;
    QTest::newRow("Shift on a repeating row") << "R" << "S" << "S" << 10;
    QTest::newRow("Repeat on a row with every modifier") << "CAS" << "R" << "R" << 0;
    QTest::newRow("Repeat off leaves nothing") << "R" << "R" << "" << 8;
    QTest::newRow("Shift off keeps Alt") << "AS" << "S" << "A" << 12;
    QTest::newRow("Control off re-checks nothing") << "C" << "C" << "" << 8;
    QTest::newRow("second modifier") << "C" << "A" << "CA" << 13;
}

void GridTest::interlock()
{
    QFETCH(QString, before);
    QFETCH(QString, box);
    QFETCH(QString, after);
    QFETCH(int, flags);
    EditorFixture f;
    Form1& form = *f.form;
    for (int i : {16, 17, 18})
        Click(form, i, before);
    f.module.modified = false;

    BoxOf(form, 17, box.at(0))->click();

    QCOMPARE(StateOf(form, 17), after);
    QCOMPARE(form.BuildConfigImage()[vpe::FlagsOffset(17)], flags);
    QCOMPARE(StateOf(form, 16), before);
    QCOMPARE(StateOf(form, 18), before);
    QVERIFY(f.module.modified);
}

void GridTest::everyBoxMarksModified_data()
{
    QTest::addColumn<QString>("name");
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
    if (name.startsWith('R'))
        f.form->Check4()->setChecked(true);  // AUX rows on screen
    auto* box = f.form->findChild<QCheckBox*>(name);
    QVERIFY(box != nullptr);
    for (bool state : {true, false}) {
        f.module.modified = false;
        box->click();
        QCOMPARE(box->isChecked(), state);
        QVERIFY2(f.module.modified, state ? "checking" : "unchecking");
    }
}

void GridTest::keyButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tag");
    QTest::newRow("Esc on input 1") << "SKey(0)" << 41 << "Esc" << "41";
    QTest::newRow("Not Used on input 36") << "SKey(35)" << 0 << "Not Used" << "0";
    QTest::newRow("mouse on Rotary 3B") << "Rkey(5)" << 232 << "Left Mouse" << "232";
    QTest::newRow("cancel on input 2") << "SKey(1)" << -1 << "F5" << "62";
    QTest::newRow("cancel on Rotary 1A") << "Rkey(0)" << -1 << "F5" << "62";
}

void GridTest::keyButton()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(QString, tag);
    EditorFixture f;
    Form1& form = *f.form;
    form.Check4()->setChecked(true);
    auto* key = form.findChild<KeyButton*>(button);
    QVERIFY(key != nullptr);
    key->SetKey(62);  // what a cancel must leave alone
    form.ChkCtrl(1)->setChecked(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    f.module.modified = false;
    f.prompts.keys = {answer};

    QTest::mouseClick(key, Qt::LeftButton);

    QCOMPARE(f.prompts.keys.size(), 0U);
    QCOMPARE(f.module.SelectedKeyCode, static_cast<float>(answer));
    QCOMPARE(key->text(), caption);
    QCOMPARE(key->Tag(), tag);
    QCOMPARE(f.module.modified, answer >= 0);
    QCOMPARE(StateOf(form, 1), QStringLiteral("C"));
    QWidget* panel = button.startsWith('R') ? static_cast<QWidget*>(form.RPicEdge()) : form.PicEdge();
    QCOMPARE(QApplication::focusWidget(), panel);
}

// "&7" is spelled "&&7" in a caption: it shows one ampersand and makes no Alt+7 shortcut.
void GridTest::ampersandCaptionIsLiteral()
{
    EditorFixture f;
    f.prompts.keys = {36};
    f.form->SKey(4)->click();
    QCOMPARE(f.form->SKey(4)->text(), QStringLiteral("&&7"));
    QCOMPARE(f.form->SKey(4)->shortcut(), QKeySequence());
    QCOMPARE(f.form->BuildConfigImage()[vpe::KeyOffset(4)], 36);
}

void GridTest::scrollRange_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("largeStep");
    QTest::newRow("500 inside: 20 rows") << 504 << 16 << 20;
    QTest::newRow("900 outside still scrolls") << 900 << 1 << 35;
    QTest::newRow("901 outside: all fit") << 901 << 0 << -1;
    QTest::newRow("tall") << 1000 << 0 << -1;
    QTest::newRow("under one row") << 28 << 36 << 1;
    QTest::newRow("one row") << 29 << 35 << 1;
}

void GridTest::scrollRange()
{
    QFETCH(int, outer);
    QFETCH(int, maximum);
    QFETCH(int, largeStep);
    EditorFixture f;
    Form1& form = *f.form;
    form.resize(1200, 1200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    form.PicEdge()->resize(form.PicEdge()->width(), outer);

    QScrollBar* bar = form.VScroll1();
    QCOMPARE(bar->geometry(), QRect(form.PicEdge()->width() - 4 - 17, 0, 17, outer - 4));
    QCOMPARE(bar->maximum(), maximum);
    if (largeStep > 0)
        QCOMPARE(bar->pageStep(), largeStep);
    bar->setValue(maximum);
    QCOMPARE(form.PicInner()->pos(), QPoint(0, -25 * maximum));
    // At the end of the range the last row's key button is in view.
    if (maximum > 0 && maximum < 36) {
        const QRect key = form.SKey(35)->geometry().translated(form.PicInner()->pos());
        QVERIFY(key.bottom() < outer - 4);
    }
}

void GridTest::shrinkingKeepsTheValueInRange()
{
    EditorFixture f;
    Form1& form = *f.form;
    form.resize(1200, 1200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.PicEdge()->resize(form.PicEdge()->width(), 504);
    form.VScroll1()->setValue(10);
    QCOMPARE(form.PicInner()->y(), -250);

    form.PicEdge()->resize(form.PicEdge()->width(), 950);

    QCOMPARE(form.VScroll1()->value(), 0);
    QCOMPARE(form.PicInner()->y(), 0);
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"
