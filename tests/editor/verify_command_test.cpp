// SPDX-License-Identifier: MIT
// Verify Against VELMORPE: reads a board, compares it with the main window and reports,
// leaving the document exactly as it was.
#include <QMenu>
#include <QtTest>

#include "device_fixture.h"
#include "editor/views/menus.h"
#include "editor/commands/verify_command.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

using vpe::test::ReadLine;
using vpe::test::SimBoard;

namespace {

// The device fixture with the verify command, and the document as a user left it: a
// sample configuration, a file name, modified.
struct VerifyFixture : DeviceFixture {
    VerifyCommand& verify = editor->Verify();

    VerifyFixture()
    {
        window->Doc().Replace(SampleImage());
        window->Doc().SetFileName(QStringLiteral("/tmp/cabinet.VPE"));
        window->Doc().SetModified(true);
    }

    void Verify()
    {
        RunToEnd([this] { verify.Verify(vpe::kProductId); });
    }

    void ExpectDocumentUntouched() const
    {
        QCOMPARE(window->Doc().Image(), SampleImage());
        QCOMPARE(window->Doc().FileName(), QStringLiteral("/tmp/cabinet.VPE"));
        QVERIFY(window->Doc().Modified());
        QVERIFY(!Busy());
        QCOMPARE(DevicePrompts::StatusWindows(), 0);
        QCOMPARE(prompts.fake.saveAsked, 0);
    }
};

}  // namespace

class VerifyCommandTest final : public QObject {
    Q_OBJECT
private slots:
    void equalBoard();
    void differentBoard();
    void failingBoard_data();
    void failingBoard();
    void unitChoice_data();
    void unitChoice();
    void heldOffWhileADeviceCommandRuns();
    void report_data();
    void report();
    void menuItemRunsIt();
};

// The same configuration: one information box after the status window has gone, and the
// board was only read.
void VerifyCommandTest::equalBoard()
{
    VerifyFixture f;
    f.PlugWithImage(1, SampleImage());

    f.Verify();

    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("The VELMOR-PE holds exactly this configuration.\n\nBoard: Unit 10012"));
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Verify"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Information);
    QCOMPARE(f.prompts.shown[0].buttons, Prompts::Buttons::Ok);
    QVERIFY(!f.prompts.shown[0].statusUp);
    QCOMPARE(f.prompts.fake.messages[0].parent, f.window);
    QCOMPARE(Join(f.sim.LogLines(1)), Join(ReadLog()));
    QCOMPARE(f.sim.PairingFault(1), std::string());
    QCOMPARE(f.watcher.firstTexts, QStringList{QStringLiteral("Initializing...")});
    QCOMPARE(f.watcher.steps.size(), 94U);
    QCOMPARE(f.watcher.steps[46].text, QStringLiteral("Reading configuration - 50%"));
    f.ExpectDocumentUntouched();
}

// One input, one rotary entry and one option differ: exactly those three rows, each with
// this window's value beside the board's, in a report after the status window has gone.
void VerifyCommandTest::differentBoard()
{
    VerifyFixture f;
    vpe::ConfigImage board = SampleImage();
    board[vpe::KeyOffset(2)] = 0x1E;  // Input3: another key
    board[vpe::FlagsOffset(vpe::kInputCount + 3)] ^= vpe::kShift;  // Rotary 2B: Shift flipped
    board[vpe::kOptionsOffset] ^= vpe::kRelay8OnAux;
    f.PlugWithImage(1, board);

    f.Verify();

    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(f.prompts.fake.reports.size(), 1U);
    QCOMPARE(f.prompts.reportsOverStatus, std::vector<bool>{false});
    QCOMPARE(f.prompts.fake.reports[0].parent, f.window);
    const Prompts::Report& report = f.prompts.fake.reports[0].report;
    QCOMPARE(report.title, QStringLiteral("Verify"));
    QCOMPARE(report.summary, QStringLiteral("The VELMOR-PE (Unit 10012) differs from this configuration in 3 places."));
    QCOMPARE(report.headings, (QStringList{QStringLiteral("Item"), QStringLiteral("This configuration"),
                                           QStringLiteral("The VELMOR-PE")}));
    const std::vector<vpe::ConfigDifference> expected = vpe::DiffImages(SampleImage(), board);
    QCOMPARE(report.rows.size(), 3U);
    QCOMPARE(report.rows[0].first(), QStringLiteral("Input3"));
    QCOMPARE(report.rows[1].first(), QStringLiteral("Rotary 2B"));
    QCOMPARE(report.rows[2],
             (QStringList{QStringLiteral("Relay-8 on AUX"), QStringLiteral("on"), QStringLiteral("off")}));
    for (std::size_t n = 0; n < expected.size(); ++n)
        QCOMPARE(report.rows[n],
                 (QStringList{QString::fromStdString(expected[n].item), QString::fromStdString(expected[n].left),
                              QString::fromStdString(expected[n].right)}));
    f.ExpectDocumentUntouched();
}

void VerifyCommandTest::failingBoard_data()
{
    QTest::addColumn<bool>("boardPresent");
    QTest::addColumn<QString>("message");
    QTest::newRow("no board") << false << DeviceNotFoundMessage();
    QTest::newRow("register 70 fails") << true << "Device I/O Error";
}

// The error box over the status window, nothing after it, and the document as it was.
void VerifyCommandTest::failingBoard()
{
    QFETCH(bool, boardPresent);
    QFETCH(QString, message);
    VerifyFixture f;
    if (boardPresent) {
        auto board = SimBoard::WithSerial("1001");
        board.registers.assign(94, 3);
        board.failAtRegister = 70;
        f.Plug(1, board);
    }

    f.Verify();

    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text, message);
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    QVERIFY(f.prompts.shown[0].overStatus);
    if (boardPresent) {
        const auto log = f.sim.LogLines(1);
        QCOMPARE(log.size(), 72U);
        QCOMPARE(log[70], ReadLine(70, true));
        QCOMPARE(log.back(), std::string("close"));
    }
    f.ExpectDocumentUntouched();
}

void VerifyCommandTest::unitChoice_data()
{
    QTest::addColumn<int>("pick");
    QTest::newRow("second board") << 2;
    QTest::newRow("choice cancelled") << 0;
}

// With two boards the user picks one, as for a read; a cancelled choice reads nothing.
void VerifyCommandTest::unitChoice()
{
    QFETCH(int, pick);
    VerifyFixture f;
    vpe::ConfigImage other = SampleImage();
    other[vpe::KeyOffset(0)] = 0x2C;
    f.PlugWithImage(1, other, "1001");
    f.PlugWithImage(2, SampleImage(), "2002");
    f.prompts.fake.units.picks = {pick};

    f.Verify();

    QCOMPARE(f.prompts.fake.units.lastFound, 2);
    QCOMPARE(f.sim.LogLines(1).size(), 3U);  // the serial query only: open, query, close
    if (pick == 0) {
        QVERIFY(f.prompts.shown.empty());
        QCOMPARE(f.sim.LogLines(2).size(), 3U);
    } else {
        QCOMPARE(f.prompts.shown.size(), 1U);
        QCOMPARE(f.prompts.shown[0].text,
                 QStringLiteral("The VELMOR-PE holds exactly this configuration.\n\nBoard: Unit 20024"));
    }
    f.ExpectDocumentUntouched();
}

// While another device command runs, Verify does nothing at all.
void VerifyCommandTest::heldOffWhileADeviceCommandRuns()
{
    VerifyFixture f;
    f.PlugWithImage(1, SampleImage());
    f.editor->Gate().SetBusy(true);

    f.Verify();

    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(f.watcher.shown, 0);
    QVERIFY(f.sim.LogLines(1).empty());
    QVERIFY(f.Busy());
}

void VerifyCommandTest::report_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one") << 1 << "The VELMOR-PE differs from this configuration in one place.";
    QTest::newRow("every input") << vpe::kInputCount << "The VELMOR-PE differs from this configuration in 36 places.";
}

// Every difference gets its row, however many: the dialog scrolls instead of leaving any out.
void VerifyCommandTest::report()
{
    QFETCH(int, count);
    QFETCH(QString, summary);
    vpe::ConfigImage board = vpe::DefaultImage();
    for (int e = 0; e < count; ++e)
        board[vpe::KeyOffset(e)] = 4;
    const auto differences = vpe::DiffImages(vpe::DefaultImage(), board);
    QCOMPARE(static_cast<int>(differences.size()), count);

    const Prompts::Report report = VerifyDifferencesReport(differences);

    QCOMPARE(report.summary, summary);
    QCOMPARE(static_cast<int>(report.rows.size()), count);
    QCOMPARE(report.rows.front(),
             (QStringList{QStringLiteral("Input1"), QStringLiteral("Not Used, no modifiers, no repeat"),
                          QStringLiteral("A, no modifiers, no repeat")}));
    QCOMPARE(report.rows.back().first(), QString::fromStdString(differences.back().item));
}

// The File menu's item, right after "Read From VELMORPE", runs the command.
void VerifyCommandTest::menuItemRunsIt()
{
    VerifyFixture f;
    f.PlugWithImage(1, SampleImage());
    const MainMenu& menu = f.window->Menu();
    const QList<QAction*> items = menu.fileMenu->actions();
    const auto at = items.indexOf(menu.verifyAction);
    QCOMPARE(items.at(at - 1), menu.readAction);
    QCOMPARE(items.at(at + 1)->objectName(), QStringLiteral("fspc3"));
    QCOMPARE(menu.verifyAction->text(), QStringLiteral("Verify Against VELMORPE"));
    QVERIFY(menu.verifyAction->shortcut().isEmpty());

    f.RunToEnd([&menu] { menu.verifyAction->trigger(); });

    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Verify"));
    QCOMPARE(Join(f.sim.LogLines(1)), Join(ReadLog()));
}

QTEST_MAIN(VerifyCommandTest)
#include "verify_command_test.moc"
