// SPDX-License-Identifier: MIT
// Files that cannot be read or written: a message naming the file and the reason, and the
// document, its name, its flag and the file on disk as they were.
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document_fixture.h"
#include "core/config_text.h"
#include "editor/document/document_file.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

bool RunningAsRoot() { return ::geteuid() == 0; }

// Writes beyond `bytes` fail with "File too large" while it lives; root is bound by it too.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

enum class Setup { None, ReadOnlyFile, ReadOnlyFolder, NoAccess, Fifo, SizeLimit, Huge };

// Puts the obstacle in place; false when it cannot stop the current user.
bool Prepare(Setup setup, const QString& path)
{
    switch (setup) {
    case Setup::ReadOnlyFile:
        return ::chmod(QFile::encodeName(path).constData(), 0444) == 0 && !RunningAsRoot();
    case Setup::ReadOnlyFolder:
        return ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0555) == 0 && !RunningAsRoot();
    case Setup::NoAccess:
        return ::chmod(QFile::encodeName(path).constData(), 0) == 0 && !RunningAsRoot();
    case Setup::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case Setup::Huge: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(qint64{1} << 32);  // sparse: costs no disk
    }
    default:
        return true;
    }
}

void Undo(Setup setup, const QString& path)
{
    if (setup == Setup::ReadOnlyFolder)
        ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0755);
}

// What kind of file `path` is (S_IFREG, S_IFIFO, ...), or 0 when there is none.
mode_t FileType(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void VerifyMessage(const FakePrompts& prompts, const QString& title, const QString& path, const QString& reason)
{
    QCOMPARE(prompts.messages.size(), std::size_t{1});
    const FakePrompts::Shown& shown = prompts.messages.front();
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.icon, Prompts::Icon::Exclamation);
    QCOMPARE(shown.buttons, Prompts::Buttons::Ok);
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(reason, Qt::CaseInsensitive), qPrintable(shown.text));
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class DocumentFilesTest final : public QObject {
    Q_OBJECT
private slots:
    void unreadableFile_data();
    void unreadableFile();
    void unwritableFile_data();
    void unwritableFile();
    void failedSaveAsKeepsTheName();
    void oneLimitForEveryFile_data();
    void oneLimitForEveryFile();
};

void DocumentFilesTest::unreadableFile_data()
{
    QTest::addColumn<QString>("target");  // "@" is the scratch folder
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("@/missing.VPE") << Setup::None << QStringLiteral("does not exist");
    QTest::newRow("a folder") << QStringLiteral("@/folder.VPE") << Setup::None << QStringLiteral("folder");
    QTest::newRow("parent is a file") << QStringLiteral("@/plain.txt/inner.VPE") << Setup::None
                                      << QStringLiteral("Not a directory");
    QTest::newRow("no access") << QStringLiteral("@/locked.VPE") << Setup::NoAccess
                               << QStringLiteral("Permission denied");
    QTest::newRow("a pipe, never opened")
        << QStringLiteral("@/pipe.VPE") << Setup::Fifo << QStringLiteral("not a regular file");
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << Setup::None << QStringLiteral("not a regular file");
    QTest::newRow("opens, read fails") << QStringLiteral("/proc/self/mem") << Setup::None
                                       << QStringLiteral("Input/output error");
    QTest::newRow("larger than the limit")
        << QStringLiteral("@/huge.VPE") << Setup::Huge << QStringLiteral("larger than 1 MiB");
}

void DocumentFilesTest::unreadableFile()
{
    QFETCH(QString, target);
    QFETCH(Setup, setup);
    QFETCH(QString, reason);
    DocumentFixture f;
    const QString earlier = f.SampleFile(QStringLiteral("earlier.VPE"));
    QVERIFY(f.commands.ReadConfigFile(earlier));
    f.window->Doc().SetFileName(earlier);
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.VPE")));
    WriteBytes(f.Path(QStringLiteral("plain.txt")), "text");
    f.SampleFile(QStringLiteral("locked.VPE"), vpe::DefaultImage());
    const QString path = QString(target).replace(QLatin1Char('@'), f.dir.path());
    if (!Prepare(setup, path))
        QSKIP("the file permissions do not stop this user");
    f.prompts.openNames.push_back(path);

    f.commands.Open();

    VerifyMessage(f.prompts, QStringLiteral("Open File"), path, reason);
    QCOMPARE(f.window->Doc().FileName(), earlier);
    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().Image(), SampleImage());
}

void DocumentFilesTest::unwritableFile_data()
{
    QTest::addColumn<QString>("target");  // "@" is the scratch folder
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << QStringLiteral("@/folder.VPE") << Setup::None << QStringLiteral("folder");
    QTest::newRow("missing folder") << QStringLiteral("@/gone/new.VPE") << Setup::None
                                    << QStringLiteral("No such file");
    QTest::newRow("parent is a file") << QStringLiteral("@/plain.txt/new.VPE") << Setup::None
                                      << QStringLiteral("Not a directory");
    // A device or a FIFO is never replaced by a plain file, nor written in place.
    QTest::newRow("a device") << QStringLiteral("/dev/full") << Setup::None << QStringLiteral("not a regular file");
    QTest::newRow("a FIFO") << QStringLiteral("@/pipe.VPE") << Setup::Fifo << QStringLiteral("not a regular file");
    QTest::newRow("file size limit mid-write")
        << QStringLiteral("@/old.VPE") << Setup::SizeLimit << QStringLiteral("too large");
    QTest::newRow("read-only file") << QStringLiteral("@/old.VPE") << Setup::ReadOnlyFile
                                    << QStringLiteral("read-only");
    QTest::newRow("read-only folder") << QStringLiteral("@/old.VPE") << Setup::ReadOnlyFolder
                                      << QStringLiteral("Permission denied");
}

void DocumentFilesTest::unwritableFile()
{
    QFETCH(QString, target);
    QFETCH(Setup, setup);
    QFETCH(QString, reason);
    DocumentFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.VPE")));
    WriteBytes(f.Path(QStringLiteral("plain.txt")), "text");
    // An older, longer file: a half-done replacement would show in its bytes.
    const QByteArray old = FileBytesOf(vpe::DefaultImage()) + QByteArray(106, 'o');
    WriteBytes(f.Path(QStringLiteral("old.VPE")), old);
    const QString path = QString(target).replace(QLatin1Char('@'), f.dir.path());
    f.window->Doc().Replace(SampleImage());
    f.window->Doc().SetFileName(path);
    f.Modify();
    const vpe::ConfigImage before = f.window->Doc().Image();
    if (!Prepare(setup, path))
        QSKIP("the file permissions do not stop this user");
    const QStringList entries = Entries(f.dir.path());
    const mode_t type = FileType(path);

    {
        const std::optional<FileSizeLimit> limit =
            setup == Setup::SizeLimit ? std::optional<FileSizeLimit>(std::in_place, 50) : std::nullopt;
        f.commands.Save();
    }
    Undo(setup, path);

    VerifyMessage(f.prompts, QStringLiteral("Save File"), path, reason);
    QCOMPARE(f.window->Doc().FileName(), path);
    QVERIFY(f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().Image(), before);
    QCOMPARE(f.prompts.saveAsked, 0);
    QCOMPARE(ReadBytes(f.Path(QStringLiteral("old.VPE"))), old);
    // No temporary file left behind either, and a device or FIFO is what it was.
    QCOMPARE(Entries(f.dir.path()), entries);
    QCOMPARE(FileType(path), type);
}

void DocumentFilesTest::failedSaveAsKeepsTheName()
{
    DocumentFixture f;
    const QString named = f.SampleFile(QStringLiteral("named.VPE"));
    f.window->Doc().SetFileName(named);
    f.Modify();
    const QString unwritable = f.Path(QStringLiteral("gone/other.VPE"));
    f.prompts.saveNames.push_back(unwritable);

    f.commands.SaveAs();

    VerifyMessage(f.prompts, QStringLiteral("Save File"), unwritable, QStringLiteral("No such file"));
    QCOMPARE(f.window->Doc().FileName(), named);
    QVERIFY(f.window->Doc().Modified());
    QCOMPARE(ReadBytes(named), FileBytesOf(SampleImage()));
}

// Every file is read whole up to one limit: a text is judged on all of it, however it is padded.
void DocumentFilesTest::oneLimitForEveryFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal");  // empty: the file opens
    const QByteArray text = QByteArray::fromStdString(vpe::ExportConfigText(SampleImage()));
    const QByteArray padding(70 * 1024, ' ');
    QTest::newRow("a text padded past 64 KiB") << "padded.json" << text + padding << QString();
    QTest::newRow("garbage past 64 KiB") << "garbage.json" << text + padding + "garbage"
                                         << "Line 62, column";
    QTest::newRow("a text of 1 MiB and a byte")
        << "big.json" << text + QByteArray((1 << 20) + 1 - text.size(), ' ') << "larger than 1 MiB";
}

void DocumentFilesTest::oneLimitForEveryFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    DocumentFixture f;
    const QString path = f.Path(name);
    WriteBytes(path, content);
    f.prompts.openNames.push_back(path);

    f.commands.Open();

    if (refusal.isEmpty()) {
        QVERIFY(f.prompts.messages.empty());
        QCOMPARE(f.window->Doc().FileName(), path);
        QCOMPARE(f.window->Doc().Image(), SampleImage());
    } else {
        VerifyMessage(f.prompts, QStringLiteral("Open File"), path, refusal);
        QVERIFY(f.window->Doc().FileName().isEmpty());
    }
}

QTEST_MAIN(DocumentFilesTest)
#include "document_files_test.moc"
