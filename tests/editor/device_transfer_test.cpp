// SPDX-License-Identifier: MIT
// Write To and Read From a board through the editor: the reports a board receives, the
// status window's texts, the message boxes and what happens to the document.
#include <QDir>
#include <QtTest>

#include "device/permission_help.h"
#include "device_fixture.h"
#include "editor/document/document_file.h"
#include "editor/widgets/key_button.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

using vpe::test::ReadLine;
using vpe::test::SimBoard;
using vpe::test::WriteLine;

namespace {

std::vector<std::string> Lines(std::initializer_list<std::string> lines) { return lines; }

}  // namespace

class DeviceTransferTest final : public QObject {
    Q_OBJECT
private slots:
    void writeSendsTheImageThenTheClosingReport();
    void writeShowsProgressBeforeEachReport();
    void writeFailure_data();
    void writeFailure();
    void readFailure_data();
    void readFailure();
    void boardWithoutPermissionSaysHowToAllowIt();
    void readOfTheDefaultBoard();
    void writeThenReadGivesTheImageBack();
    void readSavePrompt_data();
    void readSavePrompt();
    void readGoesOnAfterLabelsAreSavedReadable();
    void successNamesTheOnlyBoard_data();
    void successNamesTheOnlyBoard();
    void boardOfAnotherProductIdIsOpenedByIt_data();
    void boardOfAnotherProductIdIsOpenedByIt();
};

// The default configuration goes out as 94 register reports and the closing report; the
// success box follows the status window; the document is left as it was.
void DeviceTransferTest::writeSendsTheImageThenTheClosingReport()
{
    DeviceFixture f;
    f.Plug(1, SimBoard::WithSerial("1001"));
    f.window->Doc().SetModified(true);
    f.window->Doc().SetFileName(QStringLiteral("/tmp/cabinet.VPE"));

    f.Write();

    const auto log = f.sim.LogLines(1);
    QCOMPARE(Join(log), Join(WriteLog(vpe::DefaultImage())));
    QCOMPARE(log.size(), 98U);
    QCOMPARE(log[1], WriteLine(1, 8));
    QCOMPARE(log[94], WriteLine(94, 0));
    QVERIFY(f.sim.LogLines(2).empty());  // the probe of unit 2 found nothing to open

    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text, QStringLiteral("VELMOR-PE Programmed Successfully\n\nBoard: Unit 10012"));
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Programmed"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Information);
    QVERIFY(!f.prompts.shown[0].statusUp);
    QCOMPARE(f.prompts.fake.messages[0].parent, f.window);

    QCOMPARE(f.watcher.shown, 1);
    QCOMPARE(DevicePrompts::StatusWindows(), 0);  // unloaded at the end of the command
    QVERIFY(f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().FileName(), QStringLiteral("/tmp/cabinet.VPE"));
    QVERIFY(!f.Busy());
}

// Every progress text reaches the status window's label, in order, and none before the
// reports of the registers ahead of it have left: the transfer runs on its own thread, so
// the window may see a text after its register's report.
void DeviceTransferTest::writeShowsProgressBeforeEachReport()
{
    DeviceFixture f;
    f.Plug(1, SimBoard::WithSerial("1001"));
    std::vector<std::size_t> logSizeAt;
    f.watcher.onStep = [&](TransferStatusWindow&, int) { logSizeAt.push_back(f.sim.LogLines(1).size()); };

    f.Write();

    QCOMPARE(f.watcher.firstTexts, QStringList{QStringLiteral("Initializing...")});
    QCOMPARE(f.watcher.steps.size(), 94U);
    const std::vector<std::pair<int, QString>> expected{{1, "Writing configuration - 1%"},
                                                        {10, "Writing configuration - 11%"},
                                                        {47, "Writing configuration - 50%"},
                                                        {94, "Writing configuration - 100%"}};
    for (const auto& [reg, text] : expected) {
        const auto& step = f.watcher.steps[static_cast<std::size_t>(reg - 1)];
        QCOMPARE(step.text, text);
        QCOMPARE(step.label, text);
        QVERIFY(step.visible);
        // "open" and the reports of the registers before this one, at least.
        QVERIFY(logSizeAt[static_cast<std::size_t>(reg - 1)] >= static_cast<std::size_t>(reg));
    }
}

void DeviceTransferTest::writeFailure_data()
{
    QTest::addColumn<bool>("boardPresent");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("serialFails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("progressTexts");
    QTest::addColumn<QString>("log");

    const auto image = vpe::DefaultImage();
    auto closingFails = WriteLog(image);
    closingFails[95] += " fail";
    const QString named = FailedWriteMessage() + QStringLiteral("\n\nBoard: Unit 10012");
    QTest::newRow("no board") << false << 0 << false << DeviceNotFoundMessage() << 0 << QString();
    // The one board is asked its serial number before it is closed, so that the message says
    // which board may be half-written.
    QTest::newRow("register 1 fails") << true << 1 << false << named << 1
                                      << Join(Lines(
                                             {"open", WriteLine(1, 8, true), vpe::test::SerialQueryLine(), "close"}));
    QTest::newRow("register 1 fails, serial query too")
        << true << 1 << true << FailedWriteMessage() << 1
        << Join(Lines({"open", WriteLine(1, 8, true), vpe::test::SerialQueryLine(true), "close"}));
    QTest::newRow("closing report alone fails") << true << 254 << false << named << 94 << Join(closingFails);
}

// The error box comes up over the status window; no success box follows; the window closes.
void DeviceTransferTest::writeFailure()
{
    QFETCH(bool, boardPresent);
    QFETCH(int, failAt);
    QFETCH(bool, serialFails);
    QFETCH(QString, message);
    QFETCH(int, progressTexts);
    QFETCH(QString, log);
    DeviceFixture f;
    if (boardPresent) {
        auto board = SimBoard::WithSerial("1001");
        board.failAtRegister = failAt;
        board.failSerialQuery = serialFails;
        f.Plug(1, board);
    }

    f.Write();

    QCOMPARE(Join(f.sim.LogLines(1)), log);
    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text, message);
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Exclamation);
    QCOMPARE(f.prompts.shown[0].buttons, Prompts::Buttons::Ok);
    QVERIFY(f.prompts.shown[0].statusUp);
    QVERIFY(f.prompts.shown[0].overStatus);
    QCOMPARE(f.watcher.firstTexts, QStringList{QStringLiteral("Initializing...")});
    QCOMPARE(static_cast<int>(f.watcher.steps.size()), progressTexts);
    QCOMPARE(DevicePrompts::StatusWindows(), 0);
    QVERIFY(!f.window->Doc().Modified());
}

void DeviceTransferTest::readFailure_data()
{
    QTest::addColumn<bool>("boardPresent");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("message");
    QTest::newRow("no board, as saved") << false << false << DeviceNotFoundMessage();
    QTest::newRow("no board, after an edit") << false << true << DeviceNotFoundMessage();
    QTest::newRow("register 50 fails, as saved") << true << false << "Device I/O Error";
    QTest::newRow("register 50 fails, after an edit") << true << true << "Device I/O Error";
}

// A failed read applies nothing and leaves the document as it was: its file, its changed
// mark and its undo history.
void DeviceTransferTest::readFailure()
{
    QFETCH(bool, boardPresent);
    QFETCH(bool, edited);
    QFETCH(QString, message);
    DeviceFixture f;
    Document& doc = f.window->Doc();
    doc.Replace(SampleImage());
    doc.MarkSaved(QStringLiteral("/tmp/cabinet.VPE"));
    if (edited)
        doc.SetKey(3, 0x14);
    const vpe::ConfigImage before = doc.Image();
    f.prompts.fake.answers = {Prompts::Answer::No};
    if (boardPresent) {
        auto board = SimBoard::WithSerial("1001");
        board.registers.assign(94, 3);
        board.failAtRegister = 50;
        f.Plug(1, board);
    }

    f.Read();

    QCOMPARE(doc.Image(), before);
    QCOMPARE(doc.FileName(), QStringLiteral("/tmp/cabinet.VPE"));
    QCOMPARE(doc.Modified(), edited);
    QCOMPARE(doc.CanUndo(), edited);
    if (edited) {
        doc.Undo();
        QCOMPARE(doc.Image(), SampleImage());
        QVERIFY(!doc.Modified());
    }
    // The save prompt first when there was an edit, then the failure.
    QCOMPARE(f.prompts.shown.size(), edited ? 2U : 1U);
    QCOMPARE(f.prompts.shown.back().text, message);
    QVERIFY(f.prompts.shown.back().overStatus);
    QCOMPARE(DevicePrompts::StatusWindows(), 0);
    if (boardPresent) {
        std::vector<std::string> expected{"open"};
        for (int reg = 1; reg < 50; ++reg)
            expected.push_back(ReadLine(reg));
        expected.push_back(ReadLine(50, true));
        expected.push_back("close");
        QCOMPARE(Join(f.sim.LogLines(1)), Join(expected));
        QCOMPARE(f.watcher.steps.back().text, QStringLiteral("Reading configuration - 53%"));
    }
}

// A board holding the default image resets every row and option; the success box comes
// after the status window has gone.
// A board this user may not open is not "Device Not Found": the message gives the cure, and
// the board is never touched.
void DeviceTransferTest::boardWithoutPermissionSaysHowToAllowIt()
{
    DeviceFixture f;
    auto board = SimBoard::WithSerial("1001");
    board.failOpen = true;
    board.failOpenAs = "no_permission";
    f.Plug(1, board);

    f.Write();
    f.Read();

    QCOMPARE(f.prompts.shown.size(), 2U);
    for (const auto& shown : f.prompts.shown) {
        QCOMPARE(shown.text, QString::fromStdString(vpe::NoPermissionHelp()));
        QCOMPARE(shown.title, QStringLiteral("Error"));
        QVERIFY(shown.overStatus);
    }
    QVERIFY(f.sim.LogLines(1).empty());
}

void DeviceTransferTest::readOfTheDefaultBoard()
{
    DeviceFixture f;
    f.window->Doc().Replace(SampleImage());
    f.window->Doc().SetModified(false);
    f.PlugWithImage(1, vpe::DefaultImage());

    f.Read();

    for (int i = 0; i < vpe::kInputCount; ++i) {
        QCOMPARE(RowOf(*f.window, i).key->text(), QStringLiteral("Not Used"));
        QVERIFY(!RowOf(*f.window, i).repeat->isChecked());
        QVERIFY(!RowOf(*f.window, i).ctrl->isChecked() && !RowOf(*f.window, i).shift->isChecked() &&
                !RowOf(*f.window, i).alt->isChecked());
    }
    for (QCheckBox* box : OptionBoxes(*f.window))
        QVERIFY(!box->isChecked());
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());
    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("Configuration File Read Successfully From The VELMORPE Device\n\nBoard: Unit 10012"));
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Successful Read"));
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Information);
    QVERIFY(!f.prompts.shown[0].statusUp);
    QCOMPARE(f.watcher.steps.size(), 94U);
    QCOMPARE(f.watcher.steps[0].text, QStringLiteral("Reading configuration - 1%"));
    QVERIFY(f.window->Doc().Modified());
    QVERIFY(f.window->Doc().FileName().isEmpty());
    // Reads only: the board keeps what it held.
    const auto log = f.sim.LogLines(1);
    QCOMPARE(Join(log), Join(ReadLog()));
}

void DeviceTransferTest::writeThenReadGivesTheImageBack()
{
    DeviceFixture f;
    f.Plug(1, SimBoard::WithSerial("1001"));
    f.window->Doc().Replace(SampleImage());

    f.Write();
    const auto registers = f.sim.Registers(1);
    for (int reg = 1; reg <= 93; ++reg)
        QCOMPARE(registers[static_cast<std::size_t>(reg)],
                 static_cast<int>(SampleImage()[static_cast<std::size_t>(reg)]));
    f.window->Doc().Clear();
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());
    f.Read();

    QCOMPARE(f.window->Doc().Image(), SampleImage());
    QCOMPARE(f.prompts.shown.size(), 2U);
    QCOMPARE(f.prompts.shown[1].title, QStringLiteral("Successful Read"));
}

// A .VPE document with a label: Yes at the read's save prompt saves a readable file beside
// it, and the read then happens.
void DeviceTransferTest::readGoesOnAfterLabelsAreSavedReadable()
{
    DeviceFixture f;
    QTemporaryDir dir;
    const QString vpe = dir.filePath(QStringLiteral("cabinet.VPE"));
    const QString json = dir.filePath(QStringLiteral("cabinet.json"));
    DocumentCommands& documents = f.editor->Documents();
    QVERIFY(documents.WriteConfigFile(vpe));
    documents.OpenCommandLine(vpe::editor::PathOf(vpe));
    QVERIFY(!f.window->Doc().SetLabel(7, "P1 Up"));
    f.PlugWithImage(1, SampleImage());
    f.prompts.fake.answers = {Prompts::Answer::Yes};
    f.prompts.fake.saveNames = {json};

    f.Run(BoardCommand::Read);

    QCOMPARE(f.prompts.shown.front().title, QStringLiteral("Save File?"));
    QVERIFY(f.prompts.shown.front().text.contains(QStringLiteral("a .VPE file holds no labels")));
    QCOMPARE(f.prompts.fake.saveStartNames, QStringList{json});
    QFile saved(json);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("P1 Up"));
    QCOMPARE(f.window->Doc().Image(), SampleImage());
    QCOMPARE(f.prompts.shown.back().title, QStringLiteral("Successful Read"));
}

void DeviceTransferTest::readSavePrompt_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");  // Prompts::Answer
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("reads");

    using A = Prompts::Answer;
    QTest::newRow("clear flag: no question") << false << int(A::Cancel) << true << false << 0 << true;
    QTest::newRow("Cancel: nothing") << true << int(A::Cancel) << true << true << 0 << false;
    QTest::newRow("No: read without saving") << true << int(A::No) << true << true << 0 << true;
    QTest::newRow("Yes, saved: read") << true << int(A::Yes) << true << true << 1 << true;
    QTest::newRow("Yes, save abandoned: no read") << true << int(A::Yes) << false << true << 1 << false;
}

void DeviceTransferTest::readSavePrompt()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, asked);
    QFETCH(int, saves);
    QFETCH(bool, reads);
    DeviceFixture f;
    f.PlugWithImage(1, SampleImage());
    f.window->Doc().SetModified(modified);
    f.window->Doc().SetFileName(QStringLiteral("/tmp/cabinet.VPE"));
    f.saveSucceeds = saveSucceeds;
    f.prompts.fake.answers.push_back(static_cast<Prompts::Answer>(answer));

    f.Read();

    const bool wasAsked = !f.prompts.shown.empty() && f.prompts.shown[0].title == QLatin1String("Save File?");
    QCOMPARE(wasAsked, asked);
    if (asked) {
        // The question names the file it would save.
        QCOMPARE(f.prompts.shown[0].text, QStringLiteral("Do You Want To Save This File?\n\n") +
                                              QDir::toNativeSeparators(QStringLiteral("/tmp/cabinet.VPE")));
        QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Question);
        QCOMPARE(f.prompts.shown[0].buttons, Prompts::Buttons::YesNoCancel);
    }
    QCOMPARE(f.saves, saves);
    QCOMPARE(f.watcher.shown, reads ? 1 : 0);
    QCOMPARE(f.sim.LogLines(1).empty(), !reads);
    QCOMPARE(f.window->Doc().Image() == SampleImage(), reads);
    if (!reads) {
        QCOMPARE(f.window->Doc().FileName(), QStringLiteral("/tmp/cabinet.VPE"));
        QCOMPARE(f.window->Doc().Modified(), modified);
    } else {
        QVERIFY(f.window->Doc().FileName().isEmpty());
        QVERIFY(f.window->Doc().Modified());
    }
}

void DeviceTransferTest::successNamesTheOnlyBoard_data()
{
    QTest::addColumn<BoardCommand>("command");
    QTest::addColumn<bool>("serialFails");
    QTest::addColumn<QString>("message");
    QTest::newRow("write") << BoardCommand::Write << false << "VELMOR-PE Programmed Successfully\n\nBoard: Unit 10012";
    QTest::newRow("read") << BoardCommand::Read << false
                          << "Configuration File Read Successfully From The VELMORPE Device\n\nBoard: Unit 10012";
    QTest::newRow("verify") << BoardCommand::Verify << false
                            << "The VELMOR-PE holds exactly this configuration.\n\nBoard: Unit 10012";
    // The transfer did succeed: only the board's name is missing.
    QTest::newRow("write, serial query fails") << BoardCommand::Write << true << "VELMOR-PE Programmed Successfully";
    QTest::newRow("read, serial query fails")
        << BoardCommand::Read << true << "Configuration File Read Successfully From The VELMORPE Device";
}

// With one board there is no unit choice to name it: the board is asked its serial number
// once, in the same open after the transfer went through, never before it.
void DeviceTransferTest::successNamesTheOnlyBoard()
{
    QFETCH(BoardCommand, command);
    QFETCH(bool, serialFails);
    QFETCH(QString, message);
    DeviceFixture f;
    const vpe::ConfigImage image = f.document->Image();
    auto board = BoardHolding(image);
    board.failSerialQuery = serialFails;
    f.Plug(1, board);

    f.Run(command);

    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text, message);
    const SerialAsked asked = serialFails ? SerialAsked::Fails : SerialAsked::Yes;
    QCOMPARE(Join(f.sim.LogLines(1)), Join(command == BoardCommand::Write ? WriteLog(image, asked) : ReadLog(asked)));
}

void DeviceTransferTest::boardOfAnotherProductIdIsOpenedByIt_data()
{
    QTest::addColumn<BoardCommand>("command");
    QTest::newRow("write") << BoardCommand::Write;
    QTest::newRow("read") << BoardCommand::Read;
    QTest::newRow("verify") << BoardCommand::Verify;
}

// The unit chosen among the boards of one product id is the unit the transfer opens: a board
// of another model is never found by the choice and then lost by the transfer.
void DeviceTransferTest::boardOfAnotherProductIdIsOpenedByIt()
{
    QFETCH(BoardCommand, command);
    DeviceFixture f(vpe::test::kOtherProductId);
    const vpe::ConfigImage image = f.document->Image();
    f.Plug(1, BoardHolding(image));

    f.Run(command, vpe::test::kOtherProductId);

    QCOMPARE(Join(f.sim.LogLines(1)), Join(command == BoardCommand::Write ? WriteLog(image) : ReadLog()));
    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].icon, Prompts::Icon::Information);
}

QTEST_MAIN(DeviceTransferTest)
#include "device_transfer_test.moc"
