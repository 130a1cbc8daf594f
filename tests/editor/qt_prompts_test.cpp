// SPDX-License-Identifier: MIT
// The real dialogs behind the Prompts interface, driven as a user would.
#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "ui/control_names.h"
#include "editor/widgets/key_button.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/dialogs/report_dialog.h"
#include "editor/app/startup.h"
#include "editor_fixture.h"
#include "modal.h"
#include "scan_codes.h"
#include "keydialog/key_selection_dialog.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

// addColumn() and QFETCH carry their values in QVariant, which needs these types declared to the
// meta-type system. The macro specialises a Qt template, so it stands outside any namespace.
Q_DECLARE_METATYPE(Prompts::Buttons)
Q_DECLARE_METATYPE(Prompts::Answer)
Q_DECLARE_METATYPE(Prompts::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// The editor as start-up builds it, on the real dialogs.
struct RealDialogsWindow {
    // The order of the members matters: the editor is built from the prompts and the HID, and
    // `window` from the editor. Destruction runs the other way, so the editor goes before what it
    // refers to.
    QtPrompts prompts;
    FakeHid hid;
    Editor editor{prompts, hid};
    MainWindow& window = editor.Window();
};

// A key of the real keyboard typed into the focused control of `window`, as the window system
// reports it: with its scan code, which the key dialog goes by.
void TypeKey(QWidget* window, quint32 scanCode, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // focusWidget() is null when no child has taken the focus; the window then gets the key
    // itself.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // The fourth argument is the native scan code. The native virtual key and native modifiers
        // stay 0.
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0);
        QApplication::sendEvent(target, &event);
        // sendEvent() returns after the key is handled, so a press that closes the window shows
        // here at once. The release is then not sent to a window that has gone.
        if (!window->isVisible())
            return;
    }
}

// A Verify-like report of `rows` rows whose board values are `value`.
Prompts::Report SampleReport(int rows, const QString& value)
{
    Prompts::Report report{
        QStringLiteral("Verify"),
        QStringLiteral("The VELMOR-PE differs from this configuration."),
        {QStringLiteral("Item"), QStringLiteral("This configuration"), QStringLiteral("The VELMOR-PE")},
        {}};
    // Counting from 1 gives the names Input1, Input2 and so on. The middle cell is the same in
    // each row; `value` sets the width of the last one.
    for (int n = 1; n <= rows; ++n)
        report.rows.push_back(
            {QStringLiteral("Input%1").arg(n), QStringLiteral("Not Used, no modifiers, no repeat"), value});
    return report;
}

}  // namespace

// A call that opens a modal dialog returns once the dialog has closed, so those tests arm
// WhenModal first. The handler notes what it sees in local variables and ends the dialog, and the
// test compares the notes afterwards. A QVERIFY inside a handler leaves the handler, not the test.
class QtPromptsTest final : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data();
    void messageBox();
    void fileDialogs_data();
    void fileDialogs();
    void saveDialogStartsFromAName_data();
    void saveDialogStartsFromAName();
    void keyButtonThroughTheKeyboard_data();
    void keyButtonThroughTheKeyboard();
    void chordTypedInTheRealKeyDialog_data();
    void chordTypedInTheRealKeyDialog();
    void doubleClickOnAKeyStaysInTheDialog();
    void reportFitsItsRows_data();
    void reportFitsItsRows();
    void reportThroughThePrompts();
};

void QtPromptsTest::messageBox_data()
{
    QTest::addColumn<Prompts::Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::addColumn<Prompts::Buttons>("buttons");
    // A QMessageBox::StandardButton, 0 for the close box, -1 for "Edit Without Board".
    QTest::addColumn<int>("press");
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::newRow("no board: OK") << Prompts::Icon::Exclamation << QMessageBox::Warning << Prompts::Buttons::Ok
                                  << int(QMessageBox::Ok) << Prompts::Answer::Ok;
    QTest::newRow("OK box closed") << Prompts::Icon::Information << QMessageBox::Information << Prompts::Buttons::Ok
                                   << 0 << Prompts::Answer::Ok;
    QTest::newRow("save prompt: No") << Prompts::Icon::Question << QMessageBox::Question
                                     << Prompts::Buttons::YesNoCancel << int(QMessageBox::No) << Prompts::Answer::No;
    QTest::newRow("save prompt: Yes") << Prompts::Icon::Question << QMessageBox::Question
                                      << Prompts::Buttons::YesNoCancel << int(QMessageBox::Yes) << Prompts::Answer::Yes;
    QTest::newRow("no board: OK still ends")
        << Prompts::Icon::Exclamation << QMessageBox::Warning << Prompts::Buttons::OkOrEditWithoutBoard
        << int(QMessageBox::Ok) << Prompts::Answer::Ok;
    // This button is not one of QMessageBox's standard buttons, so it has no value of its own to
    // put in `press`; -1 makes the handler look for it by its text.
    QTest::newRow("no board: Edit Without Board")
        << Prompts::Icon::Exclamation << QMessageBox::Warning << Prompts::Buttons::OkOrEditWithoutBoard << -1
        << Prompts::Answer::EditWithoutBoard;
    QTest::newRow("no board closed: ends") << Prompts::Icon::Exclamation << QMessageBox::Warning
                                           << Prompts::Buttons::OkOrEditWithoutBoard << 0 << Prompts::Answer::Ok;
    // The close box answers Cancel where the box has that button. The two other sets of buttons
    // have none, and closing them answers Ok.
    QTest::newRow("save prompt closed") << Prompts::Icon::Question << QMessageBox::Question
                                        << Prompts::Buttons::YesNoCancel << 0 << Prompts::Answer::Cancel;
}

void QtPromptsTest::messageBox()
{
    QFETCH(Prompts::Icon, icon);
    QFETCH(QMessageBox::Icon, shownIcon);
    QFETCH(Prompts::Buttons, buttons);
    QFETCH(int, press);
    QFETCH(Prompts::Answer, answer);
    QtPrompts prompts;
    QString seenText;
    QString seenTitle;
    // No row expects NoIcon or a count of 0, so the comparisons fail if the handler did not run.
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int buttonCount = 0;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        if (press > 0) {
            box->button(static_cast<QMessageBox::StandardButton>(press))->click();
        } else if (press < 0) {
            // The text is compared whole, so a changed caption or an added mnemonic would leave
            // the box open and the test waiting.
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QLatin1String("Edit Without Board"))
                    button->click();
        } else {
            box->close();
        }
    });

    // The same text and title serve each row: what varies is the icon, the buttons and the way the
    // box is ended.
    const Prompts::Answer got = prompts.Message(nullptr, NoBoardMessage(), QStringLiteral("VELMORPE"), icon, buttons);

    QCOMPARE(got, answer);
    QCOMPARE(seenText, NoBoardMessage());
    QCOMPARE(seenTitle, QStringLiteral("VELMORPE"));
    QCOMPARE(seenIcon, shownIcon);
    QCOMPARE(buttonCount, buttons == Prompts::Buttons::Ok ? 1 : buttons == Prompts::Buttons::YesNoCancel ? 3 : 2);
}

void QtPromptsTest::fileDialogs_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");  // the first one chosen
    QTest::newRow("open") << false << "Open Configuration File" << OpenFilters();
    QTest::newRow("save") << true << "Save Configuration File" << SaveFilters();
}

void QtPromptsTest::fileDialogs()
{
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QtPrompts prompts;
    QString seenTitle;
    QStringList seenFilters;
    QString seenFilter;
    QString seenSuffix;
    QString seenDirectory;
    QSize seenSize;
    // Everything is read while the dialog is up, because it is not at hand once the prompt has
    // returned. Rejecting it then must give an empty name.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        seenSize = dialog->size();
        seenTitle = dialog->windowTitle();
        seenFilters = dialog->nameFilters();
        seenFilter = dialog->selectedNameFilter();
        seenSuffix = dialog->defaultSuffix();
        seenDirectory = dialog->directory().absolutePath();
        dialog->reject();
    });

    // With no name to start from, the dialog opens in the current directory on its first filter.
    const QString chosen = save ? prompts.SaveFileName(nullptr, {}) : prompts.OpenFileName(nullptr, {});

    QVERIFY(chosen.isEmpty());
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenFilters, filters);
    QCOMPARE(seenFilter, filters.first());
    // The suffix is VPE for Open as well, although its first filter also takes .json files.
    QCOMPARE(seenSuffix, QStringLiteral("VPE"));
    QCOMPARE(seenDirectory, QDir::currentPath());
    // Large enough for readable columns: 800 x 500 at 96 dpi, where these tests run.
    QVERIFY2(seenSize.width() >= 800 && seenSize.height() >= 500,
             qPrintable(QStringLiteral("%1 x %2").arg(seenSize.width()).arg(seenSize.height())));
}

void QtPromptsTest::saveDialogStartsFromAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    // The ending of the starting name chooses both the filter and the suffix, so a .json file is
    // not offered back as a .VPE one.
    QTest::newRow(".VPE") << "cabinet.VPE"
                          << "Configuration Files (*.VPE)"
                          << "VPE";
    QTest::newRow(".json") << "cabinet.json"
                           << "Readable Configurations (*.json)"
                           << "json";
}

// Accepted at once, the dialog gives back the name it started from, in its folder and type.
void QtPromptsTest::saveDialogStartsFromAName()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    // A new, empty folder: no file of that name exists, so accepting raises no question about
    // overwriting. The folder is removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString start = dir.filePath(name);
    QtPrompts prompts;
    QString seenFilter;
    QString seenSuffix;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        seenFilter = dialog->selectedNameFilter();
        seenSuffix = dialog->defaultSuffix();
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });

    const QString chosen = prompts.SaveFileName(nullptr, start);

    // Both paths go through QFileInfo, so the comparison is between absolute paths whichever form
    // the dialog returned.
    QCOMPARE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(start).absoluteFilePath());
    QCOMPARE(seenFilter, filter);
    QCOMPARE(seenSuffix, suffix);
}

void QtPromptsTest::keyButtonThroughTheKeyboard_data()
{
    QTest::addColumn<int>("index");  // dialog key clicked; -1 closes the dialog
    QTest::addColumn<QString>("caption");
    QTest::newRow("Esc") << 0 << "Esc";
    QTest::newRow("Not Used") << 107 << "Not Used";
    // Key 108 is Cancel. It and the close box must leave the F5 that the test puts in the row
    // beforehand.
    QTest::newRow("Cancel") << 108 << "F5";
    QTest::newRow("closed") << -1 << "F5";
}

// A key button of the real window, the real keyboard dialog, a real click on one of its keys.
void QtPromptsTest::keyButtonThroughTheKeyboard()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    RealDialogsWindow dialogs;
    MainWindow& window = dialogs.window;
    vpe::ConfigImage held = window.Doc().Image();
    // Key code 62 is F5. The image is copied, changed and put back whole; the Modified() check
    // below relies on Replace() leaving the document unmodified.
    held[vpe::KeyOffset(3)] = 62;
    window.Doc().Replace(held);
    QString choosingFor;
    int marked = -1;
    WhenModal<vpe::KeySelectionDialog>([index, &choosingFor, &marked](vpe::KeySelectionDialog* dialog) {
        // Both values are read first, since the click or close that follows ends the dialog.
        choosingFor = dialog->ChoosingFor()->text();
        marked = dialog->CurrentKeyIndex();
        if (index < 0)
            dialog->close();
        else
            QTest::mouseClick(dialog->Key(index), Qt::LeftButton);
    });

    RowOf(window, 3).key->click();

    QCOMPARE(RowOf(window, 3).key->text(), caption);
    // True for Esc (0) and Not Used (107), which are picks; false for Cancel (108) and for closing
    // (-1).
    QCOMPARE(window.Doc().Modified(), index >= 0 && index != 108);
    // The dialog named the row and marked the key it held.
    QVERIFY2(choosingFor.contains(QStringLiteral("Input4")), qPrintable(choosingFor));
    // `marked` is a position in the dialog, not a key code, so it is converted before the
    // comparison. Left at -1, it would mean that the handler did not run.
    QCOMPARE(vpe::KeyCodeForIndex(marked), 62);
}

void QtPromptsTest::chordTypedInTheRealKeyDialog_data()
{
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<bool>("ctrl");  // the row's Control box afterwards
    QTest::addColumn<QString>("note");  // what the dialog said of the chord
    // An empty note means that the chord was taken at once and the dialog closed with nothing
    // said.
    QTest::newRow("Control+F5") << false << true << QString();
    QTest::newRow("Control+F5, then Enter, for an input that repeats")
        << true << false
        << "Input12 repeats, so it sends no Control, Alt or Shift: Enter picks F5 alone, or untick Repeat first.";
}

// Ctrl+F5 typed in the real key dialog gives Input12 F5 with Control; where the input repeats,
// the dialog says so and Enter takes F5 alone, Repeat kept.
void QtPromptsTest::chordTypedInTheRealKeyDialog()
{
    QFETCH(bool, repeats);
    QFETCH(bool, ctrl);
    QFETCH(QString, note);
    RealDialogsWindow dialogs;
    MainWindow& window = dialogs.window;
    // Set before the dialog opens, because the dialog's reply to the chord depends on it. Row 11
    // is Input12, as rows count from 0.
    RowOf(window, 11).repeat->setChecked(repeats);
    QString said;
    WhenModal<vpe::KeySelectionDialog>([&said](vpe::KeySelectionDialog* dialog) {
        TypeKey(dialog, kScanF5, Qt::Key_F5, Qt::ControlModifier);
        // Without Repeat the chord itself closes the dialog, so `said` stays empty and no Enter is
        // sent. With Repeat the dialog stays open, shows its note and waits for Enter.
        if (!dialog->isVisible())
            return;
        // The text counts only while the note is visible; a hidden label may still hold some.
        said = dialog->ChordNote()->isVisible() ? dialog->ChordNote()->text() : QString();
        TypeKey(dialog, kScanEnter, Qt::Key_Return);
    });

    RowOf(window, 11).key->click();

    QCOMPARE(said, note);
    QCOMPARE(RowOf(window, 11).key->text(), QStringLiteral("F5"));
    QCOMPARE(RowOf(window, 11).ctrl->isChecked(), ctrl);
    QCOMPARE(RowOf(window, 11).repeat->isChecked(), repeats);
    // Flags not named here keep their defaults, so the comparison also catches a modifier that
    // should not have been set.
    QCOMPARE(window.Doc().EntryFlags(11), (RowFlags{.repeat = repeats, .ctrl = ctrl}));
}

// A pick closes the dialog on the first click of a double click, so the second click falls on the
// main window behind it. That click must not change anything there.
void QtPromptsTest::doubleClickOnAKeyStaysInTheDialog()
{
    RealDialogsWindow dialogs;
    MainWindow& window = dialogs.window;
    // Filling the screen, so that the dialog, as wide as the screen, lies over the grid.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    // The search below compares screen positions, so the main window must really be on the screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const vpe::ConfigImage before = window.Doc().Image();
    int picked = -1;
    QCheckBox* underneath = nullptr;
    WhenModal<vpe::KeySelectionDialog>([&](vpe::KeySelectionDialog* dialog) {
        // A key that lies over a box of the main window, as "A" lay over a Control box.
        for (int i = 0; i < vpe::kFirstMouseKeyIndex && underneath == nullptr; ++i) {
            // The centre of each key goes from dialog to screen to main window coordinates, and
            // childAt() tells what lies there. The loop stops at the first check box, with
            // `picked` at the key above it.
            const QPoint global = dialog->Key(i)->mapToGlobal(dialog->Key(i)->rect().center());
            underneath = qobject_cast<QCheckBox*>(window.childAt(window.mapFromGlobal(global)));
            picked = i;
        }
        // The dialog must be closed even when no key fits, or the click that opened it would not
        // return. The failure is reported after that, by the check on `underneath`.
        if (underneath == nullptr) {
            dialog->close();
            return;
        }
        QPushButton* key = dialog->Key(picked);
        // Worked out while the dialog is still up. Both clicks use this one screen point, as the
        // mouse does not move between them.
        const QPoint global = key->mapToGlobal(key->rect().center());
        // Press, release, press, release at one place, each to the window under the mouse.
        QTest::mousePress(dialog->windowHandle(), Qt::LeftButton, {}, dialog->windowHandle()->mapFromGlobal(global));
        // The events go to the window handles, not to a widget, so Qt finds the widget under the
        // point itself, as it does for a real mouse.
        QTest::mouseRelease(dialog->windowHandle(), Qt::LeftButton, {}, dialog->windowHandle()->mapFromGlobal(global));
        // The first click has made its pick, so the dialog must be gone before the second click
        // goes to the main window.
        QVERIFY(!dialog->isVisible());
        const QPoint onForm = window.windowHandle()->mapFromGlobal(global);
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, onForm);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, onForm);
    });

    RowOf(window, 0).key->click();

    QVERIFY2(underneath != nullptr, "no key of the dialog lies over a box of the main window");
    QVERIFY(!underneath->isChecked());
    vpe::ConfigImage expected = before;
    // The picked key in row 0 is the one byte that may differ. Comparing whole images also catches
    // a change to a box or row other than the one underneath.
    expected[vpe::KeyOffset(0)] = static_cast<std::uint8_t>(vpe::KeyCodeForIndex(picked));
    QCOMPARE(window.Doc().Image(), expected);
}

void QtPromptsTest::reportFitsItsRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("scrollsDown");
    QTest::addColumn<bool>("scrollsAcross");
    const QString usual = QStringLiteral("A, Control+Shift, repeat");
    QTest::newRow("three rows") << 3 << usual << false << false;
    // 51 rows are meant to be taller than the screen, so the table has to scroll down. The widths
    // are as usual, so it must not scroll across.
    QTest::newRow("every entry and option") << 51 << usual << true << false;
    // 60 times six characters make a value of 360, wider than the screen, in a table of just two
    // rows.
    QTest::newRow("a row wider than the screen") << 2 << QStringLiteral("Shift ").repeated(60) << false << true;
}

// The dialog opens with every row in full when the screen has room, stays on the screen when
// not, and never cuts or wraps a value: it scrolls instead.
void QtPromptsTest::reportFitsItsRows()
{
    QFETCH(int, rows);
    QFETCH(QString, value);
    QFETCH(bool, scrollsDown);
    QFETCH(bool, scrollsAcross);
    ReportDialog dialog(SampleReport(rows, value));
    // Opened with show(), which returns at once, so the test can measure the dialog directly
    // without a handler.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = dialog.findChild<QTreeWidget*>(QString::fromLatin1(vpe::names::kReportTable));
    QVERIFY(table != nullptr);

    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY(dialog.width() <= screen.width());
    QVERIFY(dialog.height() <= screen.height());
    QCOMPARE(table->topLevelItemCount(), rows);
    // Wrapping or an ellipsis would hide that a column is too narrow; with both off, a long value
    // has to widen its column.
    QVERIFY(!table->wordWrap());
    QCOMPARE(table->textElideMode(), Qt::ElideNone);
    for (int column = 0; column < table->columnCount(); ++column)
        for (int row = 0; row < rows; ++row) {
            const QString text = table->topLevelItem(row)->text(column);
            // Strictly wider than the text, as a cell also needs some margin around it.
            QVERIFY2(table->columnWidth(column) > table->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
    QCOMPARE(table->verticalScrollBar()->isVisible(), scrollsDown);
    QCOMPARE(table->horizontalScrollBar()->isVisible(), scrollsAcross);
    if (!scrollsDown) {
        const QRect last = table->visualItemRect(table->topLevelItem(rows - 1));
        // bottom() is the last pixel row of the item, so it must be less than the viewport's
        // height for the row to show in full.
        QVERIFY(last.bottom() < table->viewport()->height());
    }
}

// Through the prompts: the report comes up modal over its owner, Ctrl+C copies it whole and
// OK closes it.
void QtPromptsTest::reportThroughThePrompts()
{
    QtPrompts prompts;
    QWidget owner;
    owner.show();
    const Prompts::Report report = SampleReport(2, QStringLiteral("B, no modifiers, no repeat"));
    QString title;
    QWidget* parent = nullptr;
    WhenModal<ReportDialog>([&](ReportDialog* dialog) {
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        // The key goes to the dialog itself, with no row selected first: the copy must hold the
        // whole report.
        QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
        // Clicking OK closes the dialog, which lets ShowReport() return. Without it the test would
        // hang there.
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });

    prompts.ShowReport(&owner, report);

    QCOMPARE(title, QStringLiteral("Verify"));
    QCOMPARE(parent, &owner);
    QCOMPARE(QGuiApplication::clipboard()->text(), ReportDialog::PlainText(report));
    QCOMPARE(ReportDialog::PlainText(report).split(QLatin1Char('\n')).at(3),
             QStringLiteral("Input1\tNot Used, no modifiers, no repeat\tB, no modifiers, no repeat"));
}

// QTEST_MAIN makes the QApplication that the widgets need and runs the private slots in turn. The
// .moc include that follows is needed because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(QtPromptsTest)
#include "qt_prompts_test.moc"
