// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QFontMetrics>
#include <QtTest>

#include "editor/widgets/row_label.h"
#include "ui/fonts.h"

using vpe::editor::RowLabel;
using vpe::editor::ShownRowLabel;

class RowLabelTest final : public QObject {
    Q_OBJECT
private slots:
    void nameShowsWholeAndTheLabelIsCut_data();
    void nameShowsWholeAndTheLabelIsCut();
    void screenReadersHearTheRowAndItsLabel();
};

void RowLabelTest::nameShowsWholeAndTheLabelIsCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("room");  // the cell is as wide as this text, with two pixels to spare
    QTest::addColumn<QString>("shown");
    const QString dash = QStringLiteral(" \u2014 ");
    QTest::newRow("no label") << "Input8"
                              << ""
                              << "Input8"
                              << "Input8";
    QTest::newRow("room for all") << "Input8"
                                  << "P1 Up"
                                  << "Input8 \u2014 P1 Up"
                                  << "Input8" + dash + "P1 Up";
    QTest::newRow("room for the name alone") << "Input8"
                                             << "P1 Up"
                                             << "Input8"
                                             << "Input8";
    QTest::newRow("rotary, no room") << "Rotary 5B"
                                     << "Spinner"
                                     << "Rotary 5B"
                                     << "Rotary 5B";
}

void RowLabelTest::nameShowsWholeAndTheLabelIsCut()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, room);
    QFETCH(QString, shown);
    const QFontMetrics metrics(vpe::LabelFont());
    const int width = metrics.horizontalAdvance(room) + 2;
    QCOMPARE(ShownRowLabel(name, label, metrics, width), shown);

    // A little more room: the name still whole, the label cut with an ellipsis.
    const QString cut = ShownRowLabel(name, QStringLiteral("Player one, joystick up"), metrics,
                                      metrics.horizontalAdvance(name + QStringLiteral(" \u2014 Player")));
    QVERIFY2(cut.startsWith(name + QStringLiteral(" \u2014 ")) && cut.endsWith(QChar(0x2026)), qPrintable(cut));
}

void RowLabelTest::screenReadersHearTheRowAndItsLabel()
{
    RowLabel label;
    label.SetEntryName(QStringLiteral("Input8"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Input8 label: none"));
    label.SetUserLabel(QStringLiteral("P1 Up"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Input8 label: P1 Up"));
    QCOMPARE(label.toolTip(), QStringLiteral("Input8 \u2014 P1 Up"));
}

QTEST_MAIN(RowLabelTest)
#include "row_label_test.moc"
