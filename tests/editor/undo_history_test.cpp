// SPDX-License-Identifier: MIT
// Undo and Redo: one step per user change, the modified flag following the history, and
// the document commands starting it afresh. The editor is wired as the program wires it.
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/views/row_actions.h"
#include "device_fixture.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/commands/document_commands.h"
#include "editor/widgets/key_button.h"
#include "editor/views/menus.h"
#include "editor/document/image_history.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

vpe::ConfigImage Numbered(std::uint8_t n)
{
    vpe::ConfigImage image = vpe::DefaultImage();
    image[vpe::KeyOffset(0)] = n;
    return image;
}

// The editor as the program wires it, over simulated boards: its menus and commands.
struct UndoFixture : DeviceFixture {
    QTemporaryDir dir;
    const MainMenu& menu = window->Menu();

    vpe::ConfigImage Image() const { return window->Doc().Image(); }
    void ChooseKey(KeyButton* key, int code)
    {
        prompts.fake.keys.push_back({code});
        key->click();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void SaveAs(const char* name)
    {
        prompts.fake.saveNames.push_back(Path(name));
        menu.saveAsAction->trigger();
    }
    bool UndoEnabled() const { return menu.undoAction->isEnabled(); }
    bool RedoEnabled() const { return menu.redoAction->isEnabled(); }
};

// What a user sees of the boxes and the AUX area besides the configuration itself.
QString Appearance(const MainWindow& window)
{
    const WindowParts parts(window);
    QString text;
    const auto add = [&window, &text](const QWidget* w) {
        text += QStringLiteral("%1:%2%3%4 ").arg(w->objectName()).arg(w->isEnabled()).arg(w->isVisibleTo(&window));
        if (const auto* box = qobject_cast<const QCheckBox*>(w))
            text += QString::number(box->isChecked());
        if (const auto* key = qobject_cast<const KeyButton*>(w))
            text += key->text();
    };
    const QList<const QWidget*> fixed{parts.reverseX,    parts.reverseY, parts.activeHigh, parts.rotary5OnAux,
                                      parts.relay8OnAux, parts.auxFrame, parts.auxPanel,   parts.auxRows};
    for (const QWidget* w : fixed)
        add(w);
    for (int k = 0; k < vpe::kAuxCount; ++k)
        for (const QWidget* w : RowOf(window, vpe::kInputCount + k).Widgets())
            add(w);
    for (int i = 0; i < vpe::kInputCount; ++i)
        for (const QWidget* w : RowOf(window, i).Widgets())
            add(w);
    return text;
}

}  // namespace

class UndoHistoryTest final : public QObject {
    Q_OBJECT
private slots:
    void historyIsBounded();
    void savedStateLeavesWithTheStepsThatHeldIt_data();
    void savedStateLeavesWithTheStepsThatHeldIt();
    void oneStepPerUserChange_data();
    void oneStepPerUserChange();
    void interlockByMouseIsOneStep();
    void noStepWithoutAChange();
    void newChangeDropsRedo();
    void modifiedFlagFollowsHistory();
    void commandsStartAfresh_data();
    void commandsStartAfresh();
    void editMenu();
    void shortcutsUndoAndRedo();
    void focusStaysPut();
};

// The oldest steps go once the limit is reached; the rest still undo in order.
void UndoHistoryTest::historyIsBounded()
{
    ImageHistory history(Numbered(0), 3);
    for (std::uint8_t n = 1; n <= 5; ++n)
        QVERIFY(history.Record(Numbered(n)));
    QCOMPARE(history.Steps(), 3U);
    QCOMPARE(history.Undo(), std::optional(Numbered(4)));
    QCOMPARE(history.Undo(), std::optional(Numbered(3)));
    QCOMPARE(history.Undo(), std::optional(Numbered(2)));
    QVERIFY(!history.Undo());
    QCOMPARE(history.Current(), Numbered(2));
    QCOMPARE(history.Redo(), std::optional(Numbered(3)));

    ImageHistory full(Numbered(0));
    for (int n = 1; n <= 1005; ++n)
        full.Record(Numbered(static_cast<std::uint8_t>(n % 2 == 0 ? 1 : 2)));
    QCOMPARE(full.Steps(), ImageHistory::kDefaultLimit);
}

void UndoHistoryTest::savedStateLeavesWithTheStepsThatHeldIt_data()
{
    // Steps are recorded as 1, 2, 3 over base 0 with a limit of 3; "u" undoes, a digit records.
    QTest::addColumn<QString>("beforeSave");
    QTest::addColumn<QString>("afterSave");
    QTest::addColumn<bool>("savedReachable");
    QTest::newRow("undo back to it") << "12"
                                     << "3uu" << true;
    QTest::newRow("redo branch replaced") << "12u"
                                          << "uu5" << false;  // saved at 2 was dropped
    QTest::newRow("pushed out by the limit") << ""
                                             << "1234" << false;
    QTest::newRow("kept at the edge of the limit") << ""
                                                   << "123" << true;
}

// Once the saved state is gone from the history, no undo or redo can claim to reach it.
void UndoHistoryTest::savedStateLeavesWithTheStepsThatHeldIt()
{
    QFETCH(QString, beforeSave);
    QFETCH(QString, afterSave);
    QFETCH(bool, savedReachable);
    ImageHistory history(Numbered(0), 3);
    const auto run = [&history](const QString& script) {
        for (const QChar c : script) {
            if (c == u'u')
                history.Undo();
            else
                history.Record(Numbered(static_cast<std::uint8_t>(c.digitValue())));
        }
    };
    run(beforeSave);
    history.MarkSaved();
    run(afterSave);

    bool reached = history.AtSaved();
    while (history.Undo())
        reached = reached || history.AtSaved();
    while (history.Redo())
        reached = reached || history.AtSaved();
    QCOMPARE(reached, savedReachable);
}

void UndoHistoryTest::oneStepPerUserChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("Repeat box") << "repeat";
    QTest::newRow("Control on a Repeat row") << "control on repeat";
    QTest::newRow("Repeat on a row with modifiers") << "repeat on modifiers";
    QTest::newRow("key choice") << "key";
    QTest::newRow("key back to Not Used") << "not used";
    QTest::newRow("Rotary-5 on AUX shows the rows") << "check4";
    QTest::newRow("Rotary-5 off hides the rows") << "check4 off";
    QTest::newRow("Relay-8 on AUX disables three options") << "check5";
    QTest::newRow("Active High") << "check3";
    QTest::newRow("AUX Control box") << "aux control";
    QTest::newRow("AUX key choice") << "aux key";
}

// Each change, with the reactions it sets off, undoes in one step to exactly what was shown
// before and redoes to exactly what was shown after: boxes, keys, enabling and visibility.
void UndoHistoryTest::oneStepPerUserChange()
{
    QFETCH(QString, change);
    UndoFixture f;
    const WindowParts parts(*f.window);
    // What the change needs to find first, as earlier steps.
    if (change == QLatin1String("control on repeat"))
        RowOf(*f.window, 4).repeat->click();
    if (change == QLatin1String("repeat on modifiers")) {
        RowOf(*f.window, 4).ctrl->click();
        RowOf(*f.window, 4).alt->click();
    }
    if (change == QLatin1String("not used"))
        f.ChooseKey(RowOf(*f.window, 7).key, 0x2C);
    if (change.startsWith(QLatin1String("aux")) || change == QLatin1String("check4 off"))
        parts.rotary5OnAux->click();
    const std::size_t earlier = f.window->Doc().CanUndo() ? 1 : 0;
    const vpe::ConfigImage before = f.Image();
    const QString seenBefore = Appearance(*f.window);

    if (change == QLatin1String("repeat"))
        RowOf(*f.window, 4).repeat->click();
    else if (change == QLatin1String("control on repeat"))
        RowOf(*f.window, 4).ctrl->click();
    else if (change == QLatin1String("repeat on modifiers"))
        RowOf(*f.window, 4).repeat->click();
    else if (change == QLatin1String("key"))
        f.ChooseKey(RowOf(*f.window, 7).key, 0x2C);
    else if (change == QLatin1String("not used"))
        f.ChooseKey(RowOf(*f.window, 7).key, 0);
    else if (change.startsWith(QLatin1String("check4")))
        parts.rotary5OnAux->click();
    else if (change == QLatin1String("check5"))
        parts.relay8OnAux->click();
    else if (change == QLatin1String("check3"))
        parts.activeHigh->click();
    else if (change == QLatin1String("aux control"))
        RowOf(*f.window, vpe::kInputCount + 1).ctrl->click();
    else if (change == QLatin1String("aux key"))
        f.ChooseKey(RowOf(*f.window, vpe::kInputCount + 2).key, 0x10);
    const vpe::ConfigImage after = f.Image();
    const QString seenAfter = Appearance(*f.window);
    QVERIFY(after != before);
    QVERIFY(seenAfter != seenBefore);

    f.window->Doc().Undo();
    QCOMPARE(f.Image(), before);
    QCOMPARE(Appearance(*f.window), seenBefore);
    QCOMPARE(f.window->Doc().CanUndo(), earlier != 0);
    QVERIFY(f.window->Doc().CanRedo());

    f.window->Doc().Redo();
    QCOMPARE(f.Image(), after);
    QCOMPARE(Appearance(*f.window), seenAfter);
    QVERIFY(!f.window->Doc().CanRedo());
}

// Real mouse clicks on a shown window: Control on a Repeat row clears Repeat, and one undo
// brings Repeat back.
void UndoHistoryTest::interlockByMouseIsOneStep()
{
    UndoFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QCheckBox* repeat = RowOf(*f.window, 0).repeat;
    QTest::mouseClick(repeat, Qt::LeftButton, {}, QPoint(6, repeat->height() / 2));
    QVERIFY(RowOf(*f.window, 0).repeat->isChecked());

    QTest::mouseClick(RowOf(*f.window, 0).ctrl, Qt::LeftButton, {}, QPoint(6, RowOf(*f.window, 0).ctrl->height() / 2));
    QVERIFY(RowOf(*f.window, 0).ctrl->isChecked());
    QVERIFY(!RowOf(*f.window, 0).repeat->isChecked());
    QVERIFY(f.UndoEnabled());

    f.menu.undoAction->trigger();
    QVERIFY(RowOf(*f.window, 0).repeat->isChecked());
    QVERIFY(!RowOf(*f.window, 0).ctrl->isChecked());
    QVERIFY(f.RedoEnabled());
    f.menu.undoAction->trigger();
    QVERIFY(!RowOf(*f.window, 0).repeat->isChecked());
    QVERIFY(!f.UndoEnabled());
}

// A cancelled key choice, or choosing the key a button already holds, changes nothing that
// could be undone.
void UndoHistoryTest::noStepWithoutAChange()
{
    UndoFixture f;
    RowOf(*f.window, 3).key->click();  // no scripted key: the dialog is cancelled
    QVERIFY(!f.window->Doc().CanUndo());
    QVERIFY(!f.window->Doc().Modified());

    f.ChooseKey(RowOf(*f.window, 3).key, 0x04);
    f.window->Doc().Undo();
    f.window->Doc().Redo();
    f.ChooseKey(RowOf(*f.window, 3).key, 0x04);
    QVERIFY(!f.window->Doc().CanRedo());
    f.window->Doc().Undo();
    QVERIFY(!f.window->Doc().CanUndo());
    QCOMPARE(f.Image(), vpe::DefaultImage());
}

// A change after an undo makes a new branch: what could be redone is gone.
void UndoHistoryTest::newChangeDropsRedo()
{
    UndoFixture f;
    const WindowParts parts(*f.window);
    parts.reverseX->click();
    const vpe::ConfigImage first = f.Image();
    parts.reverseY->click();
    f.menu.undoAction->trigger();
    QVERIFY(f.RedoEnabled());

    RowOf(*f.window, 9).shift->click();

    QVERIFY(!f.window->Doc().CanRedo());
    QVERIFY(!f.RedoEnabled());
    f.menu.undoAction->trigger();
    QCOMPARE(f.Image(), first);
    f.menu.redoAction->trigger();
    QVERIFY(RowOf(*f.window, 9).shift->isChecked());
    QVERIFY(!parts.reverseY->isChecked());
}

// Save marks the state its file holds; moving away from it sets the flag, coming back
// clears it, whichever way the history is walked.
void UndoHistoryTest::modifiedFlagFollowsHistory()
{
    UndoFixture f;
    const WindowParts parts(*f.window);
    RowOf(*f.window, 0).repeat->click();
    QVERIFY(f.window->Doc().Modified());
    f.menu.undoAction->trigger();
    QVERIFY(!f.window->Doc().Modified());  // back at the fresh document
    f.menu.redoAction->trigger();
    QVERIFY(f.window->Doc().Modified());

    f.SaveAs("a.VPE");
    QVERIFY(!f.window->Doc().Modified());
    f.ChooseKey(RowOf(*f.window, 1).key, 0x05);
    QVERIFY(f.window->Doc().Modified());
    f.menu.undoAction->trigger();
    QVERIFY(!f.window->Doc().Modified());
    f.menu.undoAction->trigger();
    QVERIFY(f.window->Doc().Modified());  // before the saved state
    f.menu.redoAction->trigger();
    QVERIFY(!f.window->Doc().Modified());
    f.menu.redoAction->trigger();

    // A second save moves the mark: the first saved state is now a modification.
    f.menu.saveAction->trigger();
    QVERIFY(!f.window->Doc().Modified());
    f.menu.undoAction->trigger();
    QVERIFY(f.window->Doc().Modified());
    f.menu.redoAction->trigger();
    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().FileName(), f.Path("a.VPE"));

    // A Save As that is cancelled saves nothing and moves no mark.
    parts.activeHigh->click();
    f.menu.saveAsAction->trigger();
    QVERIFY(f.window->Doc().Modified());
    f.menu.undoAction->trigger();
    QVERIFY(!f.window->Doc().Modified());
}

void UndoHistoryTest::commandsStartAfresh_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("startsAfresh");
    QTest::addColumn<bool>("modifiedAfter");  // after one further change and its undo
    QTest::newRow("New") << "new" << true << false;
    QTest::newRow("Open") << "open" << true << false;
    QTest::newRow("Open of a refused file") << "open refused" << false << true;
    QTest::newRow("New cancelled at the save prompt") << "new cancelled" << false << true;
    QTest::newRow("Read") << "read" << true << true;
    QTest::newRow("Read that fails") << "read fails" << false << true;
    QTest::newRow("Read cancelled at the unit choice") << "read cancelled" << false << true;
    QTest::newRow("Write") << "write" << false << true;
}

// New, Open and Read give a new document: nothing to undo or redo. A command that is
// refused, cancelled or fails keeps the history. After a read the document stays modified whatever
// is undone: no state of it was ever saved.
void UndoHistoryTest::commandsStartAfresh()
{
    QFETCH(QString, command);
    QFETCH(bool, startsAfresh);
    QFETCH(bool, modifiedAfter);
    UndoFixture f;
    const WindowParts parts(*f.window);
    // A saved file to open, and a board holding something else.
    f.ChooseKey(RowOf(*f.window, 0).key, 0x14);
    f.SaveAs("saved.VPE");
    RowOf(*f.window, 2).repeat->click();
    RowOf(*f.window, 3).repeat->click();
    f.menu.undoAction->trigger();
    QVERIFY(f.UndoEnabled() && f.RedoEnabled());
    QFile junk(f.Path("junk.VPE"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a configuration");
    junk.close();
    if (command != QLatin1String("read fails") && command != QLatin1String("read cancelled"))
        f.PlugWithImage(1, SampleImage());
    if (command == QLatin1String("read cancelled")) {
        f.PlugWithImage(1, SampleImage(), "1001");
        f.PlugWithImage(2, SampleImage(), "2002");
        f.prompts.fake.units.picks = {0};
    }

    if (command.startsWith(QLatin1String("new"))) {
        f.prompts.fake.answers = {command == QLatin1String("new") ? Prompts::Answer::No : Prompts::Answer::Cancel};
        f.menu.newAction->trigger();
    } else if (command.startsWith(QLatin1String("open"))) {
        f.prompts.fake.answers = {Prompts::Answer::No};
        f.prompts.fake.openNames = {command == QLatin1String("open") ? f.Path("saved.VPE") : f.Path("junk.VPE")};
        f.menu.openAction->trigger();
    } else if (command.startsWith(QLatin1String("read"))) {
        f.prompts.fake.answers = {Prompts::Answer::No};
        f.RunToEnd([&f] { f.menu.readAction->trigger(); });
    } else {
        f.RunToEnd([&f] { f.menu.writeAction->trigger(); });
    }

    QCOMPARE(f.UndoEnabled(), !startsAfresh);
    QCOMPARE(f.RedoEnabled(), !startsAfresh);
    QCOMPARE(f.window->Doc().CanUndo(), !startsAfresh);
    if (startsAfresh) {
        const vpe::ConfigImage now = f.Image();
        f.menu.undoAction->trigger();  // disabled: a trigger does nothing
        f.window->Doc().Undo();
        QCOMPARE(f.Image(), now);
    }

    parts.reverseY->click();
    f.menu.undoAction->trigger();
    QCOMPARE(f.window->Doc().Modified(), modifiedAfter);
}

// "&Edit" sits after File with Undo and Redo, enabled only when they can act, and Label...
void UndoHistoryTest::editMenu()
{
    UndoFixture f;
    const WindowParts parts(*f.window);
    const QList<QAction*> bar = f.window->menuBar()->actions();
    QCOMPARE(bar.size(), 4);
    QCOMPARE(bar.at(1)->menu<QMenu*>(), f.menu.editMenu);
    QCOMPARE(f.menu.editMenu->title(), QStringLiteral("&Edit"));
    QCOMPARE(f.menu.editMenu->objectName(), QStringLiteral("edit"));
    // Then, past a separator, what acts on the focused row.
    const QList<QAction*> items = f.menu.editMenu->actions();
    const RowActions& rows = f.window->Rows();
    QCOMPARE(items.size(), 11);
    QCOMPARE(items.mid(0, 2), (QList<QAction*>{f.menu.undoAction, f.menu.redoAction}));
    QVERIFY(items.at(2)->isSeparator());
    QCOMPARE(items.mid(3, 5), (QList<QAction*>{rows.setKey, rows.label, rows.copy, rows.paste, rows.clear}));
    QVERIFY(items.at(8)->isSeparator());
    QCOMPARE(items.at(9)->objectName(), QStringLiteral("EditFind"));
    QCOMPARE(items.at(10)->objectName(), QStringLiteral("EditFindNext"));
    QCOMPARE(f.menu.undoAction->text(), QStringLiteral("Undo"));
    QCOMPARE(f.menu.redoAction->text(), QStringLiteral("Redo"));
    QCOMPARE(f.menu.undoAction->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    QCOMPARE(f.menu.redoAction->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                                  QKeySequence(QStringLiteral("Ctrl+Y"))}));
    QVERIFY(!f.UndoEnabled());
    QVERIFY(!f.RedoEnabled());

    parts.reverseX->click();
    QVERIFY(f.UndoEnabled());
    QVERIFY(!f.RedoEnabled());
    f.menu.undoAction->trigger();
    QVERIFY(!f.UndoEnabled());
    QVERIFY(f.RedoEnabled());
}

// The keys reach the actions from the shown window.
void UndoHistoryTest::shortcutsUndoAndRedo()
{
    UndoFixture f;
    const WindowParts parts(*f.window);
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    parts.reverseX->click();
    parts.reverseY->click();

    QTest::keySequence(f.window, QKeySequence(QStringLiteral("Ctrl+Z")));
    QTest::keySequence(f.window, QKeySequence(QStringLiteral("Ctrl+Z")));
    QVERIFY(!parts.reverseX->isChecked());
    QTest::keySequence(f.window, QKeySequence(QStringLiteral("Ctrl+Y")));
    QVERIFY(parts.reverseX->isChecked());
    QVERIFY(!parts.reverseY->isChecked());
    QTest::keySequence(f.window, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QVERIFY(parts.reverseY->isChecked());
}

// Undo changes the controls, not where the user is working.
void UndoHistoryTest::focusStaysPut()
{
    UndoFixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.ChooseKey(RowOf(*f.window, 5).key, 0x07);
    RowOf(*f.window, 12).alt->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), RowOf(*f.window, 12).alt);

    f.menu.undoAction->trigger();
    QCOMPARE(RowOf(*f.window, 5).key->text(), QStringLiteral("Not Used"));
    QCOMPARE(QApplication::focusWidget(), RowOf(*f.window, 12).alt);
}

QTEST_MAIN(UndoHistoryTest)
#include "undo_history_test.moc"
