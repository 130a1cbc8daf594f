// SPDX-License-Identifier: MIT
// The key dialog opened from the editor under a real X server, clicks and keys made by xdotool
// through the server: once the dialog has closed by a key, the first click on the main window
// counts. Skipped without an X display or xdotool.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QtTest>

#include "controls.h"
#include "editor/app/editor.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/widgets/key_button.h"
#include "fake_hid.h"
#include "keydialog/key_selection_dialog.h"
#include "modal.h"
#include "x11_xdotool.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

// A real click on a key button opens the dialog, a real key closes it, and a single further click
// has to take effect, either on the File menu or on another key button. The presses pass through
// the X server because window activation and input grabs are part of what is tested.
class KeyDialogX11Test final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstClickAfterTheDialogCounts_data();
    void firstClickAfterTheDialogCounts();

private:
    // Runs xdotool with `arguments` to its end.
    void Xdotool(const QStringList& arguments) const;
    // Moves the pointer to the middle of `widget` and clicks there once.
    void ClickOn(const QWidget* widget) const;

    QString xdotool_;
};

void KeyDialogX11Test::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QString missing = MissingForX11Presses(xdotool_); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// A failed check here leaves this helper but not its caller: the test is marked as failed and runs
// on. Window events are handled after the return, so callers have to wait for the effect of a
// press.
void KeyDialogX11Test::Xdotool(const QStringList& arguments) const
{
    QProcess run;
    run.start(xdotool_, arguments);
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitCode(), 0);
}

// The widget must be on screen, since its middle is turned into the screen position that xdotool
// needs.
void KeyDialogX11Test::ClickOn(const QWidget* widget) const
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

void KeyDialogX11Test::firstClickAfterTheDialogCounts_data()
{
    // The closing key is both the name given to xdotool and what decides the key code expected
    // afterwards.
    QTest::addColumn<QString>("closingKey");
    QTest::addColumn<QString>("then");
    QTest::newRow("picked by a key, then the File menu") << "b"
                                                         << "menu";
    QTest::newRow("Escape, then the File menu") << "Escape"
                                                << "menu";
    QTest::newRow("picked by a key, then another row's key") << "b"
                                                             << "key";
}

void KeyDialogX11Test::firstClickAfterTheDialogCounts()
{
    QFETCH(QString, closingKey);
    QFETCH(QString, then);
    // Both are handed to the editor and declared before it, so they are destroyed after it.
    QtPrompts prompts;
    FakeHid hid;
    Editor editor(prompts, hid);
    MainWindow& window = editor.Window();
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    KeyButton* first = RowOf(window, 2).key;
    KeyButton* second = RowOf(window, 6).key;
    int dialogs = 0;
    // The inner function runs later, when the dialog is open, so it takes its own copy of the key.
    // The counter is captured by reference and outlives it.
    const auto closeWith = [this, &dialogs](const QString& key) {
        WhenModal<vpe::KeySelectionDialog>([this, &dialogs, key](vpe::KeySelectionDialog* dialog) {
            ++dialogs;
            // A key pressed before the dialog is active would go to another window.
            QTRY_VERIFY(dialog->isActiveWindow());
            Xdotool({QStringLiteral("key"), key});
        });
    };

    // Must be armed before the click that opens the dialog.
    closeWith(closingKey);
    ClickOn(first);
    QTRY_COMPARE(dialogs, 1);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // Picking with b stores key code 5 in entry 2, while Escape leaves it at 0, Not Used.
    QCOMPARE(editor.GetDocument().EntryKey(2), closingKey == QLatin1String("b") ? 5 : 0);

    // One click, as a user makes it.
    if (then == QLatin1String("menu")) {
        QMenu* file = window.Menu().fileMenu;
        // A menu title is not a widget, so ClickOn cannot be used; its rectangle comes from the
        // menu bar in the bar's own coordinates.
        const QRect title = window.menuBar()->actionGeometry(file->menuAction());
        const QPoint at = window.menuBar()->mapToGlobal(title.center());
        Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
        // The click is not repeated, so one that was swallowed leaves the menu hidden and this
        // wait runs out.
        QTRY_VERIFY(file->isVisible());
        file->close();
    } else {
        closeWith(QStringLiteral("c"));
        ClickOn(second);
        // The count reaches 2 only if the single click opened a second dialog; c then stores key
        // code 6 in entry 6.
        QTRY_COMPARE(dialogs, 2);
        QTRY_COMPARE(editor.GetDocument().EntryKey(6), 6);
    }
}

QTEST_MAIN(KeyDialogX11Test)
#include "key_dialog_x11_test.moc"
