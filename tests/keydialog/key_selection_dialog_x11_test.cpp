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
    QTest::addColumn<int>("modifiers");  // ModifierFlags bits picked with the key
    // The dialog opens on "A", the key Input7 holds.
    QTest::newRow("letter") << QStringList{"key", "b"} << 5 << 0;
    QTest::newRow("space sends Space") << QStringList{"key", "space"} << 44 << 0;
    QTest::newRow("function key") << QStringList{"key", "F5"} << 62 << 0;
    QTest::newRow("shift alone") << QStringList{"key", "shift"} << 225 << 0;
    QTest::newRow("control and a letter") << QStringList{"key", "ctrl+z"} << 29 << 1;
    QTest::newRow("control and a function key") << QStringList{"key", "ctrl+F5"} << 62 << 1;
    QTest::newRow("control, alt and shift") << QStringList{"key", "ctrl+alt+shift+z"} << 29 << 7;
    QTest::newRow("arrows then Enter") << QStringList{"key", "Right", "Up", "Return"} << 26 << 0;
    QTest::newRow("Escape cancels") << QStringList{"key", "Escape"} << -1 << 0;
}

void KeySelectionDialogX11Test::realKeys()
{
    QFETCH(QStringList, xdotool);
    QFETCH(int, result);
    QFETCH(int, modifiers);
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
    if (result >= 0)
        QCOMPARE(int{dialog.SelectedChord()->modifiers}, modifiers);
}

QTEST_MAIN(KeySelectionDialogX11Test)
#include "key_selection_dialog_x11_test.moc"
