// SPDX-License-Identifier: MIT
// Moving by keyboard: Up and Down to the same control a row away, Page Up and Page Down by a
// screen of rows, Home and End to the first and last row; the options in the order drawn.
#include <QCheckBox>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>

#include "editor/views/row_moves.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

Q_DECLARE_METATYPE(RowMove)

class RowMovesTest final : public QObject {
    Q_OBJECT
private slots:
    void rowAfter_data();
    void rowAfter();
    void keysMoveToTheSameControl_data();
    void keysMoveToTheSameControl();
    void rotaryRowsMoveToo();
    void optionsTabInTheOrderDrawn();
};

void RowMovesTest::rowAfter_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<RowMove>("move");
    QTest::addColumn<int>("expected");  // in 36 rows, 14 at once
    QTest::newRow("down") << 4 << RowMove::Down << 5;
    QTest::newRow("up") << 4 << RowMove::Up << 3;
    QTest::newRow("up from the first") << 0 << RowMove::Up << 0;
    QTest::newRow("down from the last") << 35 << RowMove::Down << 35;
    QTest::newRow("page down") << 3 << RowMove::PageDown << 17;
    QTest::newRow("page down near the end") << 30 << RowMove::PageDown << 35;
    QTest::newRow("page up") << 20 << RowMove::PageUp << 6;
    QTest::newRow("page up near the start") << 5 << RowMove::PageUp << 0;
    QTest::newRow("home") << 20 << RowMove::First << 0;
    QTest::newRow("end") << 2 << RowMove::Last << 35;
}

void RowMovesTest::rowAfter()
{
    QFETCH(int, row);
    QFETCH(RowMove, move);
    QFETCH(int, expected);
    QCOMPARE(RowAfter(row, move, 36, 14), expected);
}

void RowMovesTest::keysMoveToTheSameControl_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("column");  // in GridRow::Widgets(): key, label, Repeat, Control, Alt, Shift
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");  // -1: one screen of rows down from `from`
    QTest::newRow("Down on a key") << 10 << 0 << int(Qt::Key_Down) << 11;
    QTest::newRow("Up on Control") << 10 << 3 << int(Qt::Key_Up) << 9;
    QTest::newRow("End on Shift") << 0 << 5 << int(Qt::Key_End) << 35;
    QTest::newRow("Home on Repeat") << 30 << 2 << int(Qt::Key_Home) << 0;
    QTest::newRow("Page Down on Alt") << 0 << 4 << int(Qt::Key_PageDown) << -1;
}

void RowMovesTest::keysMoveToTheSameControl()
{
    QFETCH(int, from);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, to);
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    const WindowParts parts(*f.window);
    if (to < 0)
        to = from + parts.inputScroll->pageStep();
    QVERIFY(to < vpe::kInputCount);
    const auto control = [&f, column](int entry) { return RowOf(*f.window, entry).Widgets().at(std::size_t(column)); };
    control(from)->setFocus();
    QCoreApplication::processEvents();

    QTest::keyClick(control(from), static_cast<Qt::Key>(key));

    QCOMPARE(QApplication::focusWidget(), control(to));
    // The row reached is in view.
    const QRect shown(control(to)->mapTo(parts.inputPanel, QPoint(0, 0)), control(to)->size());
    QVERIFY(parts.inputPanel->rect().contains(shown));
}

void RowMovesTest::rotaryRowsMoveToo()
{
    EditorFixture f;
    f.document.SetOption(vpe::kRotary5OnAux, true);
    QVERIFY(f.Show(QSize(1366, 768)));
    QWidget* first = RowOf(*f.window, vpe::kInputCount).ctrl;
    first->setFocus();
    QTest::keyClick(first, Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, vpe::kEntryCount - 1).ctrl);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, vpe::kEntryCount - 2).ctrl);
}

void RowMovesTest::optionsTabInTheOrderDrawn()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    const WindowParts parts(*f.window);
    std::vector<QWidget*> drawn{parts.reverseX, parts.reverseY, parts.activeHigh, parts.rotary5OnAux,
                                parts.relay8OnAux};
    std::sort(drawn.begin(), drawn.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    drawn.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t n = 1; n < drawn.size(); ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), drawn[n]);
    }
}

QTEST_MAIN(RowMovesTest)
#include "row_moves_test.moc"
