// SPDX-License-Identifier: MIT
// What acts on one row: Copy and Paste of its key and boxes, Clear, Set Key... and Label, from
// the keyboard, the Edit menu and the row's context menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include "editor/document/row_clipboard.h"
#include "editor/views/row_actions.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

constexpr int kF5 = 62;
constexpr int kA = 4;

// How the user asks for an item: its shortcut, the Edit menu, or the row's context menu opened
// by the Menu key, by Shift+F10 or by a right click.
enum class Way { Shortcut, EditMenu, MenuKey, ShiftF10, RightClick };

// What the window system sends for a right click.
void RightClick(QWidget* control)
{
    const QPoint at = control->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &click);
}

// Asks for `action` on the row whose key button is `key`, the focus on it.
void Ask(const MainWindow& window, QAction* action, Way way, QWidget* key)
{
    key->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    switch (way) {
    case Way::Shortcut:
        QTest::keySequence(key, action->shortcut());
        return;
    case Way::EditMenu:
        action->trigger();
        return;
    case Way::MenuKey:
        QTest::keyClick(key, Qt::Key_Menu);
        break;
    case Way::ShiftF10:
        QTest::keyClick(key, Qt::Key_F10, Qt::ShiftModifier);
        break;
    case Way::RightClick:
        RightClick(key);
        break;
    }
    QMenu* menu = window.Rows().ContextMenu();
    QVERIFY(menu != nullptr);
    QVERIFY(menu->actions().contains(action));
    // By keyboard, as a user would: down to the item, then Enter.
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(window.Rows().ContextMenu() == nullptr);
}

}  // namespace

Q_DECLARE_METATYPE(Way)

class RowActionsTest final : public QObject {
    Q_OBJECT
private slots:
    void pasteGivesKeyAndBoxesNotLabelAsOneStep_data();
    void pasteGivesKeyAndBoxesNotLabelAsOneStep();
    void clearEmptiesTheRowAsOneStep();
    void rotaryRowKeepsItsRepeat();
    void itemsActOnlyOnARow();
    void setKeyAndLabelActOnTheFocusedRow();
    void rowTextsAreReadBack_data();
    void rowTextsAreReadBack();
};

void RowActionsTest::pasteGivesKeyAndBoxesNotLabelAsOneStep_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("Ctrl+C, Ctrl+V") << Way::Shortcut;
    QTest::newRow("Edit menu") << Way::EditMenu;
    QTest::newRow("Menu key") << Way::MenuKey;
    QTest::newRow("Shift+F10") << Way::ShiftF10;
    QTest::newRow("right click") << Way::RightClick;
}

void RowActionsTest::pasteGivesKeyAndBoxesNotLabelAsOneStep()
{
    QFETCH(Way, way);
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    Document& document = f.document;
    document.SetKey(2, kF5);
    document.SetModifier(2, {.ctrl = true}, true);
    document.SetModifier(2, {.shift = true}, true);
    QVERIFY(!document.SetLabel(2, "Coin"));
    document.SetKey(11, kA);
    document.SetRepeat(11, true);
    QVERIFY(!document.SetLabel(11, "Start"));
    const DocumentState before{document.Image(), document.Labels()};

    const RowActions& rows = f.window->Rows();
    Ask(*f.window, rows.copy, way, RowOf(*f.window, 2).key);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Control+Shift+F5, does not repeat"));
    Ask(*f.window, rows.paste, way, RowOf(*f.window, 11).key);

    QCOMPARE(int(document.EntryKey(11)), kF5);
    QCOMPARE(document.EntryFlags(11), (RowFlags{.ctrl = true, .shift = true}));
    QCOMPARE(document.Label(11), std::string("Start"));
    QCOMPARE(int(RowOf(*f.window, 11).key->KeyCode()), kF5);
    QVERIFY(RowOf(*f.window, 11).ctrl->isChecked() && !RowOf(*f.window, 11).repeat->isChecked());
    // The keyboard stays on the row pasted on, the menu gone.
    QTRY_COMPARE(f.window->focusWidget(), RowOf(*f.window, 11).key);
    // One Undo takes the whole paste back.
    document.Undo();
    QCOMPARE((DocumentState{document.Image(), document.Labels()}), before);
}

void RowActionsTest::clearEmptiesTheRowAsOneStep()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    Document& document = f.document;
    document.SetKey(5, kF5);
    document.SetModifier(5, {.alt = true}, true);
    QVERIFY(!document.SetLabel(5, "Coin"));
    const vpe::ConfigImage before = document.Image();

    QWidget* key = RowOf(*f.window, 5).key;
    key->setFocus();
    QTest::keyClick(key, Qt::Key_Delete);

    QCOMPARE(int(document.EntryKey(5)), 0);
    QCOMPARE(document.EntryFlags(5), RowFlags{});
    QCOMPARE(document.Label(5), std::string("Coin"));
    document.Undo();
    QCOMPARE(document.Image(), before);
}

void RowActionsTest::rotaryRowKeepsItsRepeat()
{
    EditorFixture f;
    Document& document = f.document;
    document.SetOption(vpe::kRotary5OnAux, true);
    QVERIFY(f.Show(QSize(1366, 768)));
    document.SetKey(0, kF5);
    document.SetRepeat(0, true);
    const bool rotaryRepeat = document.EntryFlags(vpe::kInputCount + 3).repeat;

    const RowActions& rows = f.window->Rows();
    Ask(*f.window, rows.copy, Way::Shortcut, RowOf(*f.window, 0).key);
    Ask(*f.window, rows.paste, Way::Shortcut, RowOf(*f.window, vpe::kInputCount + 3).key);

    QCOMPARE(int(document.EntryKey(vpe::kInputCount + 3)), kF5);
    QCOMPARE(document.EntryFlags(vpe::kInputCount + 3).repeat, rotaryRepeat);
}

void RowActionsTest::itemsActOnlyOnARow()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    const RowActions& rows = f.window->Rows();
    const QList<QAction*> items{rows.setKey, rows.label, rows.copy, rows.paste, rows.clear};
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    WindowParts(*f.window).reverseX->setFocus();
    QCoreApplication::processEvents();
    for (const QAction* item : items)
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    QTest::keyClick(WindowParts(*f.window).reverseX, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    // In a label being typed, Ctrl+C and Delete are the editor's own.
    QWidget* key = RowOf(*f.window, 4).key;
    key->setFocus();
    QCoreApplication::processEvents();
    for (const QAction* item : items)
        QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    QTest::keyClick(key, Qt::Key_F2);
    auto* editor = f.window->findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
    QVERIFY(editor != nullptr && editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("Coin"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Coin"));
    QCOMPARE(editor->text(), QString());
}

void RowActionsTest::setKeyAndLabelActOnTheFocusedRow()
{
    EditorFixture f;
    QVERIFY(f.Show(QSize(1366, 768)));
    const RowActions& rows = f.window->Rows();
    f.prompts.keys.push_back({kF5});
    Ask(*f.window, rows.setKey, Way::MenuKey, RowOf(*f.window, 7).key);
    QCOMPARE(int(f.document.EntryKey(7)), kF5);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 7).key);

    // A right click on a label acts on its row, as the key button's focus shows.
    RightClick(RowOf(*f.window, 9).label);
    QMenu* menu = f.window->Rows().ContextMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 9).key);
    menu->setActiveAction(rows.label);
    QTest::keyClick(menu, Qt::Key_Return);
    auto* editor = f.window->findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
    QTRY_VERIFY(editor != nullptr && editor->hasFocus());
    QCOMPARE(editor->geometry().y() + 2, RowOf(*f.window, 9).label->y());
}

void RowActionsTest::rowTextsAreReadBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::newRow("copied") << EncodeRow({{.ctrl = true, .alt = true}, kF5}) << true;
    QTest::newRow("not used") << EncodeRow({{.repeat = true}, 0}) << true;
    QTest::newRow("plain text") << QByteArray("F5") << false;
    QTest::newRow("flags past 15") << QByteArray("VELMORPE row 1 16 62") << false;
    QTest::newRow("code no key has") << QByteArray("VELMORPE row 1 0 200") << false;
    QTest::newRow("a field short") << QByteArray("VELMORPE row 1 8") << false;
    QTest::newRow("a later version") << QByteArray("VELMORPE row 2 8 62") << false;
    QTest::newRow("negative") << QByteArray("VELMORPE row 1 -1 62") << false;
}

void RowActionsTest::rowTextsAreReadBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    const std::optional<RowSettings> row = DecodeRow(bytes);
    QCOMPARE(row.has_value(), taken);
    if (taken)
        QCOMPARE(EncodeRow(*row), bytes);
}

QTEST_MAIN(RowActionsTest)
#include "row_actions_test.moc"
