// SPDX-License-Identifier: MIT
// Start-up: the board probe, the no-board end, a library that cannot be bound, the CD check.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/config_image.h"
#include "editor/app/startup.h"
#include "editor_fixture.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Counts every Show event any MainWindow receives, so a test can prove it never appeared.
class ShowRecorder final : public QObject {
public:
    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    ShowRecorder(const ShowRecorder&) = delete;
    ShowRecorder& operator=(const ShowRecorder&) = delete;
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("Form1"))
            ++shown;
        return false;
    }
};

StartupEnvironment LabelledAs(const QString& label)
{
    return {QStringLiteral("/media/disc"),
            [label](const QString& dir) { return dir == QLatin1String("/media/disc") ? label : QString(); },
            {}};
}

// Everything a start-up needs, around a board library that is bound at run time.
struct RuntimeStartup {
    FakePrompts prompts;
    BindFailures failures{prompts};
    std::unique_ptr<vpe::HidLibrary> hid;
    QList<int> endStatuses;

    explicit RuntimeStartup(const std::string& libraryFile)
    {
        failures.endProgram = [this](int status) { endStatuses.append(status); };
        hid = vpe::MakeRuntimeHidLibrary(libraryFile, [this](const std::string& what) { failures.Report(what); });
    }
};

}  // namespace

class StartupTest final : public QObject {
    Q_OBJECT
private slots:
    void noBoardMessageIsFourExactLines();
    void startsWithABoard_data();
    void startsWithABoard();
    void endsWithoutABoard();
    void editsWithoutABoard_data();
    void editsWithoutABoard();
    void boardWithoutPermission_data();
    void boardWithoutPermission();
    void endsWhenTheLibraryCannotBeBound_data();
    void endsWhenTheLibraryCannotBeBound();
    void simulatedBoard_data();
    void simulatedBoard();
    void cdWarning_data();
    void cdWarning();
    void volumeLabelOnlyAtTheRoot();
};

void StartupTest::noBoardMessageIsFourExactLines()
{
    const QString expected = QStringLiteral("        No VELMOR-PE devices detected !") + "\r\n" + "\r\n" +
                             "Click the OK button below, plug the VELMOR-PE" + "\r\n" +
                             "into the USB Port, and restart the program.";
    QCOMPARE(NoBoardMessage(), expected);
    QCOMPARE(CdWarningMessage().split(QStringLiteral("\r\n")),
             QStringList({"Warning: The VELMOR-PE programs must be copied to and run",
                          "from its own folder on the PC's harddrive. The CD itself",
                          "should be reserved for backup purposes only."}));
}

void StartupTest::startsWithABoard_data()
{
    QTest::addColumn<unsigned>("boards");
    QTest::newRow("one board") << 1U;
    QTest::newRow("three boards: unit 1 is enough") << 3U;
}

void StartupTest::startsWithABoard()
{
    QFETCH(unsigned, boards);
    FakePrompts prompts;
    FakeHid hid;
    hid.presentUnits = boards;
    BindFailures failures(prompts);
    failures.endProgram = [](int) {};

    const std::unique_ptr<Editor> editor = StartEditor(prompts, hid, failures, LabelledAs(QStringLiteral("DATA")));
    MainWindow* const window = editor ? &editor->Window() : nullptr;

    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
    QVERIFY(prompts.messages.empty());
    // One open of unit 1 with the product id, closed at once, nothing else.
    QCOMPARE(hid.calls.size(), 2U);
    QCOMPARE(hid.calls[0].kind, FakeHid::Call::Open);
    QCOMPARE(hid.calls[0].unit, 1);
    QCOMPARE(hid.lastProductId, 13904);
    QCOMPARE(hid.calls[1].kind, FakeHid::Call::Close);
    QCOMPARE(hid.calls[1].unit, 1);
    // The default configuration, nameless and unmodified.
    QVERIFY(!window->Doc().Modified());
    QVERIFY(window->Doc().FileName().isEmpty());
    QCOMPARE(window->Doc().Image(), vpe::DefaultImage());
    QVERIFY(RowOf(*window, 0).label->width() > 1);  // the grid is built
}

void StartupTest::endsWithoutABoard()
{
    ShowRecorder recorder;
    FakePrompts prompts;
    FakeHid hid;
    hid.presentUnits = 0;
    BindFailures failures(prompts);
    failures.endProgram = [](int) {};

    const std::unique_ptr<Editor> editor = StartEditor(prompts, hid, failures, LabelledAs(QStringLiteral("VELMORPE")));
    MainWindow* const window = editor ? &editor->Window() : nullptr;

    QVERIFY(window == nullptr);
    QCOMPARE(recorder.shown, 0);
    QCOMPARE(hid.Count(FakeHid::Call::Close), 0);
    // Only the no-board message: the CD check never runs.
    QCOMPARE(prompts.messages.size(), 1U);
    const FakePrompts::Shown& shown = prompts.messages.front();
    QCOMPARE(shown.text, NoBoardMessage());
    QCOMPARE(shown.title, QStringLiteral("VELMORPE"));
    QCOMPARE(shown.icon, Prompts::Icon::Exclamation);
    QCOMPARE(shown.buttons, Prompts::Buttons::OkOrEditWithoutBoard);
}

void StartupTest::editsWithoutABoard_data()
{
    QTest::addColumn<unsigned>("boards");
    QTest::addColumn<bool>("noBoardOption");  // VELMORPE --no-board
    QTest::addColumn<bool>("asked");  // the no-board message, answered "Edit Without Board"
    QTest::newRow("Edit Without Board") << 0U << false << true;
    QTest::newRow("--no-board") << 0U << true << false;
    QTest::newRow("--no-board with a board there") << 1U << true << false;
}

// Away from the cabinet: the editor opens on the default configuration, and a write then says
// that no board is found, as it does when the board is unplugged, and loses nothing.
void StartupTest::editsWithoutABoard()
{
    QFETCH(unsigned, boards);
    QFETCH(bool, noBoardOption);
    QFETCH(bool, asked);
    FakePrompts prompts;
    prompts.answers = {Prompts::Answer::EditWithoutBoard};
    FakeHid hid;
    hid.presentUnits = boards;
    BindFailures failures(prompts);
    failures.endProgram = [](int) {};

    const std::unique_ptr<Editor> editor =
        StartEditor(prompts, hid, failures, LabelledAs(QStringLiteral("DATA")),
                    noBoardOption ? BoardAtStart::NotNeeded : BoardAtStart::Required);

    QVERIFY(editor != nullptr);
    MainWindow& window = editor->Window();
    QVERIFY(window.isVisible());
    QCOMPARE(window.Doc().Image(), vpe::DefaultImage());
    QVERIFY(!window.Doc().Modified());
    QCOMPARE(prompts.messages.size(), asked ? 1U : 0U);
    if (asked)
        QCOMPARE(prompts.messages[0].text, NoBoardMessage());
    if (boards > 0)
        return;

    window.Doc().SetKey(0, 0x04);
    QSignalSpy ended(&editor->Session(), &DeviceSession::finished);
    editor->Devices().Write(vpe::kProductId);
    QVERIFY(!ended.isEmpty() || ended.wait(10000));
    QCOMPARE(prompts.messages.back().text, DeviceNotFoundMessage());
    QCOMPARE(window.Doc().EntryKey(0), 0x04);
    QVERIFY(window.Doc().Modified());
}

void StartupTest::boardWithoutPermission_data()
{
    QTest::addColumn<unsigned>("boards");
    QTest::addColumn<int>("openFailure");  // why unit 1 does not open; -1: the library cannot tell
    QTest::addColumn<QString>("message");  // "none", "no board" or "permission"
    QTest::newRow("no board") << 0U << VELMORPE_ERROR_NO_BOARD << "no board";
    QTest::newRow("board this user may not open") << 0U << VELMORPE_ERROR_NO_PERMISSION << "permission";
    QTest::newRow("board held by another program") << 0U << VELMORPE_ERROR_BUSY << "no board";
    QTest::newRow("library that tells no reason") << 0U << -1 << "no board";
    QTest::newRow("board opens") << 1U << VELMORPE_ERROR_NO_PERMISSION << "none";
}

// A board that is there but closed to this user is named, with the cure, instead of the
// no-board message; the editor still ends without showing its window.
void StartupTest::boardWithoutPermission()
{
    QFETCH(unsigned, boards);
    QFETCH(int, openFailure);
    QFETCH(QString, message);
    ShowRecorder recorder;
    FakePrompts prompts;
    FakeHid hid;
    hid.presentUnits = boards;
    hid.openFailure = openFailure < 0 ? std::nullopt : std::optional<std::int32_t>(openFailure);
    BindFailures failures(prompts);
    failures.endProgram = [](int) {};

    const std::unique_ptr<Editor> editor = StartEditor(prompts, hid, failures, LabelledAs(QStringLiteral("DATA")));
    MainWindow* const window = editor ? &editor->Window() : nullptr;

    QCOMPARE(window != nullptr, message == QLatin1String("none"));
    if (message == QLatin1String("none")) {
        QVERIFY(prompts.messages.empty());
        return;
    }
    QCOMPARE(recorder.shown, 0);
    QCOMPARE(prompts.messages.size(), 1U);
    const FakePrompts::Shown& shown = prompts.messages.front();
    QCOMPARE(shown.title, QStringLiteral("VELMORPE"));
    QCOMPARE(shown.icon, Prompts::Icon::Exclamation);
    QCOMPARE(shown.buttons, Prompts::Buttons::OkOrEditWithoutBoard);
    if (message == QLatin1String("no board")) {
        QCOMPARE(shown.text, NoBoardMessage());
        return;
    }
    QCOMPARE(shown.text, NoPermissionMessage());
#ifdef Q_OS_WIN
    QVERIFY2(shown.text.contains(QLatin1String("Windows does not let this user open it")), qPrintable(shown.text));
    QVERIFY2(!shown.text.contains(QLatin1String("udev")), qPrintable(shown.text));
#else
    for (const char* part : {"may not open it", "60-velmorpe.rules /lib/udev/rules.d/",
                             "sudo udevadm control --reload-rules && sudo udevadm trigger", "plug it in again"})
        QVERIFY2(shown.text.contains(QLatin1String(part)), part);
#endif
}

void StartupTest::endsWhenTheLibraryCannotBeBound_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("named");
    QTest::newRow("no library") << "libvelmorpe-absent.so.1"
                                << "libvelmorpe-absent.so.1";
#ifdef Q_OS_WIN
    QTest::newRow("library without the calls")
        << qEnvironmentVariable("SystemRoot") + QStringLiteral("\\System32\\version.dll") << "OpenHidDevice";
#else
    QTest::newRow("library without the calls") << "libm.so.6"
                                               << "OpenHidDevice";
#endif
}

void StartupTest::endsWhenTheLibraryCannotBeBound()
{
    QFETCH(QString, library);
    QFETCH(QString, named);
    ShowRecorder recorder;
    RuntimeStartup startup(library.toStdString());

    const std::unique_ptr<Editor> editor =
        StartEditor(startup.prompts, *startup.hid, startup.failures, LabelledAs(QString()));
    MainWindow* const window = editor ? &editor->Window() : nullptr;

    QVERIFY(window == nullptr);
    QCOMPARE(recorder.shown, 0);
    QCOMPARE(startup.endStatuses, QList<int>({1}));
    QCOMPARE(startup.prompts.messages.size(), 1U);
    QVERIFY2(startup.prompts.messages[0].text.contains(named), qPrintable(startup.prompts.messages[0].text));
    QCOMPARE(startup.prompts.messages[0].title, QStringLiteral("VELMORPE"));
}

void StartupTest::simulatedBoard_data()
{
    QTest::addColumn<QByteArray>("unitFile");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("refused");  // the message is the one for a board this user may not open
    QTest::newRow("board") << QByteArray(R"({"serial":[49,48,48,49],"registers":[0,8,0]})") << true
                           << QByteArray("open\nclose\n") << false;
    QTest::newRow("no board") << QByteArray() << false << QByteArray() << false;
    QTest::newRow("board that cannot be opened")
        << QByteArray(R"({"serial":[49,48,48,49],"registers":[],"fail_open":true})") << false << QByteArray() << false;
    QTest::newRow("board this user may not open")
        << QByteArray(R"({"serial":[49,48,48,49],"registers":[],"fail_open":"no_permission"})") << false << QByteArray()
        << true;
}

// The real library against simulated boards: what the board sees is exactly one open and close.
void StartupTest::simulatedBoard()
{
    QFETCH(QByteArray, unitFile);
    QFETCH(bool, starts);
    QFETCH(QByteArray, log);
    QFETCH(bool, refused);
    QTemporaryDir boards;
    QVERIFY(boards.isValid());
    if (!unitFile.isEmpty()) {
        QFile file(boards.filePath(QStringLiteral("unit1.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(unitFile);
    }
    qputenv("VELMORPE_SIMULATOR", QFile::encodeName(boards.path()));
    RuntimeStartup startup(VELMORPE_LIBRARY_FILE);

    const std::unique_ptr<Editor> editor =
        StartEditor(startup.prompts, *startup.hid, startup.failures, LabelledAs(QString()));
    MainWindow* const window = editor ? &editor->Window() : nullptr;
    qunsetenv("VELMORPE_SIMULATOR");

    QCOMPARE(window != nullptr, starts);
    QVERIFY(startup.endStatuses.isEmpty());
    QCOMPARE(startup.prompts.messages.size(), starts ? 0U : 1U);
    if (!starts)
        QCOMPARE(startup.prompts.messages[0].text, refused ? NoPermissionMessage() : NoBoardMessage());
    QFile written(boards.filePath(QStringLiteral("unit1.log")));
    const QByteArray seen = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    if (!log.isEmpty())
        QCOMPARE(seen, log);
    else
        QVERIFY2(!seen.contains("close"), seen.constData());
}

void StartupTest::cdWarning_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("warns");
    QTest::newRow("product disc") << "VELMORPE" << true;
    QTest::newRow("product word then more") << "VELMORPE_V2" << true;
    QTest::newRow("product word inside") << "ORVANE VELMORPE DISC" << true;
    QTest::newRow("lower case") << "velmorpe" << false;
    QTest::newRow("mixed case") << "Velmorpe_V2" << false;
    QTest::newRow("hyphenated product name") << "VELMOR-PE" << false;
    QTest::newRow("no label") << "" << false;
}

void StartupTest::cdWarning()
{
    QFETCH(QString, label);
    QFETCH(bool, warns);
    FakePrompts prompts;
    FakeHid hid;
    BindFailures failures(prompts);
    failures.endProgram = [](int) {};

    const std::unique_ptr<Editor> editor = StartEditor(prompts, hid, failures, LabelledAs(label));
    MainWindow* const window = editor ? &editor->Window() : nullptr;

    QVERIFY(window != nullptr);
    QCOMPARE(prompts.messages.size(), warns ? 1U : 0U);
    if (warns) {
        const FakePrompts::Shown& shown = prompts.messages.front();
        QCOMPARE(shown.text, CdWarningMessage());
        QCOMPARE(shown.title, QStringLiteral("VELMORPE"));
        QCOMPARE(shown.icon, Prompts::Icon::Exclamation);
        QVERIFY2(shown.parentVisible, "the warning comes after the window is shown");
    }
    QVERIFY(window->isVisible());
}

void StartupTest::volumeLabelOnlyAtTheRoot()
{
    QTemporaryDir below;
    QVERIFY(below.isValid());
    QVERIFY(QStorageInfo(below.path()).rootPath() != below.path());
    QCOMPARE(RootVolumeLabel(below.path()), QString());
    QCOMPARE(RootVolumeLabel(QStorageInfo::root().rootPath()), QStorageInfo::root().name());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
