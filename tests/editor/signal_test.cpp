// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP to the editor: a transfer under way ends between two reports with
// the message of a failed transfer, then the editor closes with 128 + the signal, unsaved
// changes left unsaved; with no transfer it closes at once.
#include <QtTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "device/stoppable_library.h"
#include "device_fixture.h"
#include "editor/app/signal_quit.h"
#include "support/run_process.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

using vpe::test::SimBoard;

namespace {

// The editor of a DeviceFixture with the signal handling the program gives it, noting the status
// its event loops were told to end with instead of ending them.
struct SignalFixture : DeviceFixture {
    std::vector<int> endedWith;
    SignalQuit quit{*editor, [this](int status) { endedWith.push_back(status); }};
};

// A board whose every report takes 50 ms: a whole write takes some 5 seconds.
SimBoard SlowBoard()
{
    auto board = BoardHolding(SampleImage());
    board.latencyUs = 50000;
    return board;
}

// Whether `log` is the open, the first reports of a whole transfer's (none when the signal came
// before the first went out), and the close: no closing report, no serial query.
bool StoppedBetweenReports(const std::vector<std::string>& log, const std::vector<std::string>& whole)
{
    if (log.size() < 2 || log.size() >= whole.size() - 1 || log.back() != "close")
        return false;
    return std::equal(log.begin(), log.end() - 1, whole.begin());
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether process `pid` runs `program` and has a handler of its own for `signal` (Linux's /proc);
// until it has started the program, it has the handlers of the test that started it.
bool Catches(int pid, const std::string& program, int signal)
{
    std::error_code error;
    if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) != program)
        return false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1U) != 0;
    return false;
}

}  // namespace

class SignalTest final : public QObject {
    Q_OBJECT
private slots:
    void transferEndsBetweenReports_data();
    void transferEndsBetweenReports();
    void realEditorCloses_data();
    void realEditorCloses();
    // Last: the signal it takes stays noted in this process.
    void idleEditorClosesUnasked();
};

void SignalTest::transferEndsBetweenReports_data()
{
    QTest::addColumn<BoardCommand>("command");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("message");
    QTest::newRow("write, SIGINT") << BoardCommand::Write << SIGINT << FailedWriteMessage();
    QTest::newRow("write, SIGTERM") << BoardCommand::Write << SIGTERM << FailedWriteMessage();
    QTest::newRow("write, SIGHUP") << BoardCommand::Write << SIGHUP << FailedWriteMessage();
    QTest::newRow("read, SIGTERM") << BoardCommand::Read << SIGTERM << QStringLiteral("Device I/O Error");
}

// The signal comes with the first progress text; the board gets no report after it, the failure
// is said over the status window, and the editor closes without asking to save.
void SignalTest::transferEndsBetweenReports()
{
    QFETCH(BoardCommand, command);
    QFETCH(int, signal);
    QFETCH(QString, message);
    SignalFixture f;
    f.Plug(1, SlowBoard());
    // A read asks to save a changed document first; a write leaves its changes unsaved.
    f.window->show();
    f.document->SetModified(command == BoardCommand::Write);
    const vpe::ConfigImage before = f.document->Image();
    f.watcher.onStep = [signal](TransferStatusWindow&, int step) {
        if (step == 1)
            QCOMPARE(kill(getpid(), signal), 0);
    };
    QSignalSpy stopped(&f.editor->Session(), &DeviceSession::stopped);

    f.Run(command);

    const auto log = f.sim.LogLines(1);
    QVERIFY2(StoppedBetweenReports(log, command == BoardCommand::Write ? WriteLog(before) : ReadLog()),
             qPrintable(Join(log)));
    QCOMPARE(f.prompts.shown.size(), 1U);
    QCOMPARE(f.prompts.shown[0].text, InterruptedBy(message, signal));
    QVERIFY(f.prompts.shown[0].overStatus);
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped[0][0].toInt(), signal);
    QCOMPARE(f.endedWith, std::vector<int>{128 + signal});
    QCOMPARE(f.quit.Signal(), signal);
    // Nothing saved, nothing read into the document: the changes stay as they were, unsaved.
    QCOMPARE(f.saves, 0);
    QCOMPARE(f.document->Modified(), command == BoardCommand::Write);
    QVERIFY(f.document->Image() == before);
    QVERIFY(!f.window->isVisible());
}

void SignalTest::realEditorCloses_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("file");
    QTest::newRow("SIGINT") << SIGINT << QStringLiteral("sample.json");
    QTest::newRow("SIGTERM") << SIGTERM << QStringLiteral("sample.json");
    QTest::newRow("SIGHUP") << SIGHUP << QStringLiteral("sample.json");
    // The file cannot be read: its message box waits for an answer when the signal comes.
    QTest::newRow("SIGTERM over a message box") << SIGTERM << QStringLiteral("broken.json");
}

// The program itself, signalled once its handler is in place: it ends with 128 + the signal,
// says nothing, and leaves the file it opened as it was.
void SignalTest::realEditorCloses()
{
    QFETCH(int, signal);
    QFETCH(QString, file);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    vpe::test::SimDir sim;
    sim.Activate();
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    const std::string path = dir.filePath(file).toStdString();
    const std::string text = file == QStringLiteral("broken.json") ? "{\"entries\": [" : "{}";
    std::ofstream(path) << text;

    vpe::test::BackgroundProcess editor(VELMORPE_PROGRAM, VELMORPE_PROGRAM, {"--no-board", path},
                                        dir.filePath(QStringLiteral("editor")).toStdString());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Catches(editor.Pid(), std::filesystem::canonical(VELMORPE_PROGRAM).string(), signal)) {
        QVERIFY2(editor.Running(), "the editor ended before it took the signal");
        QVERIFY2(std::chrono::steady_clock::now() < deadline, "the editor never took the signal");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    editor.Signal(signal);
    while (editor.Running()) {
        QVERIFY2(std::chrono::steady_clock::now() < deadline, "the editor did not end");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto ended = editor.Wait();
    QCOMPARE(ended.signal, 0);
    QCOMPARE(ended.exitCode, 128 + signal);
    QVERIFY2(ended.err.find("VELMORPE") == std::string::npos, ended.err.c_str());
    QCOMPARE(FileText(path), text);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // the file, .out and .err
}

// No transfer: the editor closes at once, asks nothing, saves nothing.
void SignalTest::idleEditorClosesUnasked()
{
    SignalFixture f;
    f.window->show();
    f.document->SetModified(true);
    {
        // As a transfer starts: the signal the tests above stopped theirs with is forgotten, so
        // that this one is a first signal, not a second that ends this process.
        const vpe::StoppableLibrary fresh(*f.hid);
    }

    QCOMPARE(kill(getpid(), SIGTERM), 0);

    QTRY_COMPARE(f.endedWith, std::vector<int>{128 + SIGTERM});
    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(f.saves, 0);
    QVERIFY(f.document->Modified());
    QVERIFY(!f.window->isVisible());
}

QTEST_MAIN(SignalTest)
#include "signal_test.moc"
