// SPDX-License-Identifier: MIT
// The input tester under a real X server: key and button presses made by xdotool through the
// server, as a keyboard or a board would make them. Skipped without an X display or xdotool.
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include "tester_fixture.h"
#include "x11_xdotool.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

// Each row names the xdotool arguments for one press with the report and the highlighted rows it
// must lead to. initTestCase finds the tool first; realPresses then opens a new tester, puts the
// pointer over it and lets xdotool press through the server.
class InputTesterX11Test final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void realPresses_data();
    void realPresses();

private:
    // Filled in through MissingForX11Presses in initTestCase, and later the program that
    // realPresses starts.
    QString xdotool_;
};

void InputTesterX11Test::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // An empty text means that nothing is missing. A skip in initTestCase makes QTest skip all the
    // tests of the class.
    if (const QString missing = MissingForX11Presses(xdotool_); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void InputTesterX11Test::realPresses_data()
{
    QTest::addColumn<QStringList>("xdotool");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("letter") << QStringList{"key", "a"} << QStringLiteral("Input7 \u2014 A") << QList<int>{6};
    QTest::newRow("modified letter") << QStringList{"key", "ctrl+a"} << QStringLiteral("Input3 \u2014 Control+A")
                                     << QList<int>{2};
    QTest::newRow("no input") << QStringList{"key", "q"} << QStringLiteral("Q \u2014 no input sends this key")
                              << QList<int>{};
    QTest::newRow("tab") << QStringList{"key", "Tab"} << QStringLiteral("Input5 \u2014 Tab") << QList<int>{4};
    QTest::newRow("escape") << QStringList{"key", "Escape"} << QStringLiteral("Input6 \u2014 Esc") << QList<int>{5};
    QTest::newRow("enter") << QStringList{"key", "Return"} << QStringLiteral("Input9 \u2014 Enter") << QList<int>{8};
    QTest::newRow("space") << QStringList{"key", "space"} << QStringLiteral("Input10 \u2014 Space") << QList<int>{9};
    QTest::newRow("arrow") << QStringList{"key", "Up"} << QStringLiteral("Input11 \u2014 Up Arrow") << QList<int>{10};
    QTest::newRow("left button") << QStringList{"click", "1"} << QStringLiteral("Input12 \u2014 Left Mouse")
                                 << QList<int>{11};
    QTest::newRow("right button") << QStringList{"click", "3"} << QStringLiteral("Input13 \u2014 Right Mouse")
                                  << QList<int>{12};
    // Shift is released in the same command because the server keeps a key down after xdotool
    // ends, which would spoil the presses that follow.
    QTest::newRow("shift middle button") << QStringList{"keydown", "shift", "click", "2", "keyup", "shift"}
                                         << QStringLiteral("Input14 \u2014 Shift+Middle Mouse") << QList<int>{13};
}

void InputTesterX11Test::realPresses()
{
    QFETCH(QStringList, xdotool);
    QFETCH(QString, report);
    QFETCH(QList<int>, rows);
    TesterFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.tester));
    f.tester->activateWindow();
    // The server delivers keys to the window that has the focus, so the press must wait for this.
    QVERIFY(f.TesterHasKeyboard());

    // The pointer over the tester's history, where a click lands on the window's own controls.
    const QPoint at = f.tester->mapToGlobal(QPoint(f.tester->width() / 2, f.tester->height() - 40));
    // One command moves the pointer and presses, so a click lands at that point. Key rows move it
    // too, which does not change where their keys go.
    QStringList arguments{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    arguments << xdotool;
    QProcess run;
    run.start(xdotool_, arguments);
    // The wait blocks this thread for up to ten seconds without handling window events, and it
    // also returns false if the program did not start.
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitCode(), 0);

    // The press may still be queued when xdotool has ended, so this runs the event loop until the
    // report appears.
    QTRY_COMPARE(f.tester->LastText(), report);
    QCOMPARE(f.Highlighted(), rows);
    QVERIFY(f.tester->isVisible());
}

QTEST_MAIN(InputTesterX11Test)
#include "input_tester_x11_test.moc"
