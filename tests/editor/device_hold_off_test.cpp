// SPDX-License-Identifier: MIT
// While a device command runs, a second one cannot start: the menu items are disabled, do
// nothing when triggered, and the document commands wait too.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include "device_fixture.h"
#include "editor/views/menus.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

using vpe::test::SimBoard;

namespace {

int Count(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace

class DeviceHoldOffTest final : public QObject {
    Q_OBJECT
private slots:
    void menuItemsRunTheCommands_data();
    void menuItemsRunTheCommands();
    void secondCommandDuringATransfer_data();
    void secondCommandDuringATransfer();
    void secondCommandDuringTheUnitChoice();
    void documentCommandsWaitForTheTransfer();
    void readSavesThroughTheDocumentSave();
    void editsWaitForTheTransfer_data();
    void editsWaitForTheTransfer();
    void labelBeingTypedIsKeptWhenATransferStarts();
};

void DeviceHoldOffTest::menuItemsRunTheCommands_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("title");
    QTest::newRow("fsend writes") << false << "Programmed";
    QTest::newRow("freceive reads") << true << "Successful Read";
}

void DeviceHoldOffTest::menuItemsRunTheCommands()
{
    QFETCH(bool, read);
    QFETCH(QString, title);
    DeviceFixture f;
    f.Plug(1, SimBoard::WithSerial("1001"));
    const MainMenu& menu = f.window->Menu();

    f.RunToEnd([&] { (read ? menu.readAction : menu.writeAction)->trigger(); });

    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].title, title);
    QCOMPARE(Join(f.sim.LogLines(1)), Join(read ? ReadLog() : WriteLog(f.document->Image())));
}

void DeviceHoldOffTest::secondCommandDuringATransfer_data()
{
    QTest::addColumn<bool>("read");
    QTest::newRow("during a write") << false;
    QTest::newRow("during a read") << true;
}

// From inside the progress sink, as a click arriving between two reports would: the menu
// items start nothing, not even the save prompt, and the first command runs to its end.
void DeviceHoldOffTest::secondCommandDuringATransfer()
{
    QFETCH(bool, read);
    DeviceFixture f;
    auto board = SimBoard::WithSerial("1001");
    board.latencyUs = 500;
    f.Plug(1, board);
    const MainMenu& menu = f.window->Menu();
    bool busyInside = false;
    f.watcher.onStep = [&](TransferStatusWindow&, int step) {
        if (step != 10)
            return;
        busyInside = f.Busy();
        f.window->Doc().SetModified(true);  // a read would otherwise ask first
        menu.writeAction->trigger();
        menu.readAction->trigger();
    };

    f.RunToEnd([&] { (read ? menu.readAction : menu.writeAction)->trigger(); });

    QVERIFY(busyInside);
    QVERIFY(!f.Busy());
    QCOMPARE(f.watcher.shown, 1);
    QCOMPARE(f.watcher.steps.size(), 94U);
    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].title, read ? QStringLiteral("Successful Read") : QStringLiteral("Programmed"));
    const auto log = f.sim.LogLines(1);
    QCOMPARE(Count(log, "open"), 1);
    QCOMPARE(Count(log, "close"), 1);
    QCOMPARE(Join(log), Join(read ? ReadLog() : WriteLog(f.document->Image())));
}

// The unit choice waits for the user while the menus stay live: a second command then is
// refused too.
void DeviceHoldOffTest::secondCommandDuringTheUnitChoice()
{
    DeviceFixture f;
    f.prompts.useRealUnits = true;
    f.Plug(1, SimBoard::WithSerial("1001"));
    f.Plug(2, SimBoard::WithSerial("1002"));
    const MainMenu& menu = f.window->Menu();
    int tries = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        UnitChoiceDialog* window = f.prompts.realUnits.get();
        if (window == nullptr || !window->UnitButton(1)->isVisible())
            return;
        poll.stop();
        ++tries;
        menu.readAction->trigger();
        menu.writeAction->trigger();
        QCOMPARE(DevicePrompts::StatusWindows(), 1);
        QTest::mouseClick(window->UnitButton(1), Qt::LeftButton);
    });
    poll.start(5);

    f.RunToEnd([&] { menu.writeAction->trigger(); });

    QCOMPARE(tries, 1);
    QCOMPARE(f.watcher.shown, 1);
    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Programmed"));
    QCOMPARE(Join(f.sim.LogLines(2)), QStringLiteral("open|02 84 00 00 00 00|close"));
}

// While a write runs, the commands that must wait are disabled and do nothing even when
// triggered; Exit and the window's close wait for the write's end, then close as usual.
void DeviceHoldOffTest::documentCommandsWaitForTheTransfer()
{
    DeviceFixture f;
    auto board = SimBoard::WithSerial("1001");
    board.latencyUs = 500;
    f.Plug(1, board);
    const MainMenu& menu = f.window->Menu();
    f.window->Doc().Replace(SampleImage());
    f.window->show();
    bool closed = true;
    bool visibleInside = false;
    QStringList enabledInside;
    f.watcher.onStep = [&](TransferStatusWindow&, int step) {
        if (step != 10)
            return;
        for (QAction* item : menu.fileMenu->actions())
            if (item->isEnabled() && !item->isSeparator())
                enabledInside << item->objectName();
        f.window->Doc().SetModified(true);  // every one of them would ask or act now
        for (QAction* item : {menu.newAction, menu.openAction, menu.saveAction, menu.saveAsAction, menu.exitAction,
                              menu.writeAction, menu.readAction})
            item->trigger();
        closed = f.window->close();
        visibleInside = f.window->isVisible();
    };
    // Ok to "Programmed", then No to the save prompt of the close that waited.
    f.prompts.fake.answers = {Prompts::Answer::Ok, Prompts::Answer::No};

    f.RunToEnd([&] { menu.writeAction->trigger(); });

    QVERIFY(!closed);
    QVERIFY(visibleInside);
    QCOMPARE(enabledInside, QStringList{QStringLiteral("fexit")});
    QCOMPARE(f.prompts.shown.size(), 2U);
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Programmed"));
    QCOMPARE(f.prompts.shown[1].title, QStringLiteral("Save File?"));
    QCOMPARE(f.prompts.fake.openAsked + f.prompts.fake.saveAsked, 0);
    QCOMPARE(f.window->Doc().Image(), SampleImage());
    QCOMPARE(f.watcher.shown, 1);
    QCOMPARE(Count(f.sim.LogLines(1), "open"), 1);
    QCOMPARE(Join(f.sim.LogLines(1)), Join(WriteLog(SampleImage())));
    QVERIFY(!f.window->isVisible());
    // Open Recent stays grey while it lists nothing.
    for (QAction* item : menu.fileMenu->actions())
        QVERIFY(item->isEnabled() || (item == menu.recentMenu->menuAction() && menu.recentMenu->isEmpty()));
}

// Yes to the read's save prompt runs the document's Save, which must not be held off by
// the read that asked for it.
void DeviceHoldOffTest::readSavesThroughTheDocumentSave()
{
    DeviceFixture f;
    f.PlugWithImage(1, vpe::DefaultImage());
    const MainMenu& menu = f.window->Menu();
    f.window->Doc().Replace(SampleImage());
    f.window->Doc().SetModified(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("before-read.VPE"));
    f.prompts.fake.answers.push_back(Prompts::Answer::Yes);
    f.prompts.fake.saveNames.push_back(path);

    f.RunToEnd([&] { menu.readAction->trigger(); });

    QCOMPARE(f.prompts.fake.saveAsked, 1);
    QCOMPARE(QFileInfo(path).size(), 94);
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());
    QCOMPARE(f.prompts.shown.back().title, QStringLiteral("Successful Read"));
    QVERIFY(f.window->Doc().FileName().isEmpty());
    QVERIFY(f.window->Doc().Modified());
}

void DeviceHoldOffTest::editsWaitForTheTransfer_data()
{
    QTest::addColumn<bool>("read");
    QTest::newRow("during a write") << false;
    QTest::newRow("during a read") << true;
}

// A box ticked or a key asked for while a transfer runs would be neither written to the board
// nor kept after a read: the grids and options are disabled (greyed) meanwhile, the clicks and
// keys reach nothing, and the focus is back on its control at the end.
void DeviceHoldOffTest::editsWaitForTheTransfer()
{
    QFETCH(bool, read);
    DeviceFixture f;
    auto board = BoardHolding(vpe::DefaultImage());
    board.latencyUs = 500;
    f.Plug(1, board);
    f.document->Replace(SampleImage());
    f.document->SetModified(false);  // a read would otherwise ask first
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    const GridRow row = RowOf(*f.window, 3);
    row.key->setFocus();
    const WindowParts parts(*f.window);
    QStringList enabledInside;
    f.watcher.onStep = [&](TransferStatusWindow&, int step) {
        if (step != 10)
            return;
        for (QWidget* control : {static_cast<QWidget*>(row.repeat), static_cast<QWidget*>(row.ctrl),
                                 static_cast<QWidget*>(row.key), static_cast<QWidget*>(row.label),
                                 static_cast<QWidget*>(parts.reverseX), static_cast<QWidget*>(parts.rotary5OnAux)})
            if (control->isEnabled())
                enabledInside << control->objectName();
        QTest::mouseClick(row.ctrl, Qt::LeftButton);
        QTest::keyClick(row.shift, Qt::Key_Space);
        QTest::mouseClick(parts.rotary5OnAux, Qt::LeftButton);
        QTest::keyClick(row.key, Qt::Key_Space);
        QTest::mouseDClick(row.label, Qt::LeftButton);
    };
    const MainMenu& menu = f.window->Menu();

    f.RunToEnd([&] { (read ? menu.readAction : menu.writeAction)->trigger(); });

    QCOMPARE(enabledInside, QStringList{});
    QCOMPARE(f.prompts.fake.keyRequests.size(), 0U);
    QVERIFY(f.window->findChild<QLineEdit*>(QStringLiteral("LabelEditor")) == nullptr);
    if (read) {
        QCOMPARE(f.document->Image(), vpe::DefaultImage());
    } else {
        QCOMPARE(Join(f.sim.LogLines(1)), Join(WriteLog(SampleImage())));
        QCOMPARE(f.document->Image(), SampleImage());
    }
    QVERIFY(row.ctrl->isEnabled());
    QVERIFY(parts.rotary5OnAux->isEnabled());
    // The window's own focus: the one it gives back when it is active again.
    QCOMPARE(f.window->focusWidget(), static_cast<QWidget*>(row.key));
    QTest::mouseClick(row.ctrl, Qt::LeftButton);
    QVERIFY(f.document->EntryFlags(3).ctrl);
}

// A transfer started from the keyboard while a label is being typed keeps the typed text, as
// Enter would, rather than dropping it when the grid gives up the focus.
void DeviceHoldOffTest::labelBeingTypedIsKeptWhenATransferStarts()
{
    DeviceFixture f;
    f.Plug(1, SimBoard::WithSerial("1001"));
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    const GridRow row = RowOf(*f.window, 6);
    row.key->setFocus();
    QTest::keyClick(row.key, Qt::Key_F2);
    auto* editor = f.window->findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, QStringLiteral("P1 Up"));

    f.Write();

    QCOMPARE(f.document->Label(6), std::string("P1 Up"));
    QCOMPARE(f.prompts.shown.back().title, QStringLiteral("Programmed"));
}

QTEST_MAIN(DeviceHoldOffTest)
#include "device_hold_off_test.moc"
