// SPDX-License-Identifier: MIT
// The key dialog under a real X server: keys pressed by xdotool through the server, so that the
// scan codes are the keyboard's own. Skipped without an X display or xdotool.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include "keydialog/key_selection_dialog.h"

class KeySelectionDialogX11Test final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void realKeys_data();
    void realKeys();

private:
    QString xdotool_;
};

void KeySelectionDialogX11Test::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (QT_QPA_PLATFORM=xcb and DISPLAY)");
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool_.isEmpty())
        QSKIP("needs xdotool");
}

void KeySelectionDialogX11Test::realKeys_data()
{
    QTest::addColumn<QStringList>("xdotool");
    QTest::addColumn<int>("result");  // -1 cancelled
    // The dialog opens on "A", the key Input7 holds.
    QTest::newRow("letter") << QStringList{"key", "b"} << 5;
    QTest::newRow("space sends Space") << QStringList{"key", "space"} << 44;
    QTest::newRow("function key") << QStringList{"key", "F5"} << 62;
    QTest::newRow("shift alone") << QStringList{"key", "shift"} << 225;
    QTest::newRow("control and a letter") << QStringList{"key", "ctrl+z"} << 29;
    QTest::newRow("arrows then Enter") << QStringList{"key", "Right", "Up", "Return"} << 26;
    QTest::newRow("Escape cancels") << QStringList{"key", "Escape"} << -1;
}

void KeySelectionDialogX11Test::realKeys()
{
    QFETCH(QStringList, xdotool);
    QFETCH(int, result);
    vpe::KeySelectionDialog dialog;
    dialog.ShowChoosingFor(QStringLiteral("Input7"), 4);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.Key(59)));

    QProcess run;
    run.start(xdotool_, xdotool);
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitCode(), 0);

    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.KeyDialogResult(), result);
}

QTEST_MAIN(KeySelectionDialogX11Test)
#include "key_selection_dialog_x11_test.moc"
