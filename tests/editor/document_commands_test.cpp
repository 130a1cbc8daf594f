// SPDX-License-Identifier: MIT
// New, Open, Save, Save As, Exit and the window close: the save prompt, the modified flag,
// the current file name, and what reaches the disk.
#include <QApplication>
#include <QDir>
#include <QWindow>
#include <QtTest>
#include <filesystem>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/config_text.h"
#include "document_fixture.h"
#include "editor/document/document_file.h"
#include "editor/widgets/key_button.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

enum class Command { New, Open, Close, Exit };
enum class SaveAnswer { Cancelled, Written, Fails };

// Runs one guarded command; true when it went past the save prompt and did its work.
bool Run(DocumentFixture& f, Command command, const QString& openPath)
{
    switch (command) {
    case Command::New:
        f.commands.New();
        return f.window->Doc().Image() == vpe::DefaultImage();
    case Command::Open:
        f.prompts.openNames.push_back(openPath);
        f.commands.Open();
        return f.prompts.openAsked == 1 && f.window->Doc().FileName() == openPath;
    case Command::Close:
        f.window->close();
        return !f.window->isVisible();
    case Command::Exit:
        f.commands.Exit();
        return !f.window->isVisible();
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(SaveAnswer)
Q_DECLARE_METATYPE(Prompts::Answer)

class DocumentCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void savePrompt_data();
    void savePrompt();
    void saveWithoutNameAsksForOne();
    void saveAsNamesTheDocument();
    void cancelledSaveAsChangesNothing();
    void refusedFileKeepsTheEarlierDocument_data();
    void refusedFileKeepsTheEarlierDocument();
    void saveReplacesLongerFileWithLoaderFile();
    void savedFileOpensToTheSameControls();
    void earlierFormatOpens();
    void dialogName_data();
    void dialogName();
    void busyDeviceCommandBlocksEverything();
    void deviceReadSaveRunsWhileBusy();
    void commandLineOpens_data();
    void commandLineOpens();
    void titleNamesTheFileAndMarksChanges();
    void saveAsStartsFromTheCurrentName();
};

void DocumentCommandsTest::savePrompt_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<SaveAnswer>("save");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("written");

    const std::pair<const char*, Command> commands[] = {
        {"New", Command::New}, {"Open", Command::Open}, {"close", Command::Close}, {"Exit", Command::Exit}};
    for (const auto& [name, command] : commands) {
        const QByteArray n(name);
        QTest::newRow(n + " unmodified: no prompt")
            << command << false << Prompts::Answer::Cancel << SaveAnswer::Cancelled << true << false;
        QTest::newRow(n + " Cancel") << command << true << Prompts::Answer::Cancel << SaveAnswer::Cancelled << false
                                     << false;
        QTest::newRow(n + " No") << command << true << Prompts::Answer::No << SaveAnswer::Cancelled << true << false;
        QTest::newRow(n + " Yes, Save As cancelled")
            << command << true << Prompts::Answer::Yes << SaveAnswer::Cancelled << false << false;
        QTest::newRow(n + " Yes, saved") << command << true << Prompts::Answer::Yes << SaveAnswer::Written << true
                                         << true;
        QTest::newRow(n + " Yes, save fails")
            << command << true << Prompts::Answer::Yes << SaveAnswer::Fails << false << false;
    }
}

void DocumentCommandsTest::savePrompt()
{
    QFETCH(Command, command);
    QFETCH(bool, modified);
    QFETCH(Prompts::Answer, answer);
    QFETCH(SaveAnswer, save);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);

    DocumentFixture f;
    f.window->show();
    f.window->Doc().Replace(SampleImage());
    f.window->Doc().SetModified(modified);
    const vpe::ConfigImage before = f.window->Doc().Image();
    const QString openPath = f.SampleFile(QStringLiteral("other.VPE"), vpe::DefaultImage());
    const QString savePath = f.Path(QStringLiteral("saved.VPE"));
    f.prompts.answers.push_back(answer);
    if (save == SaveAnswer::Written)
        f.prompts.saveNames.push_back(savePath);
    else if (save == SaveAnswer::Fails)
        f.prompts.saveNames.push_back(f.dir.path());  // a folder cannot become a file

    QCOMPARE(Run(f, command, openPath), goesOn);

    QCOMPARE(f.SavePrompts(), modified ? 1 : 0);
    QCOMPARE(QFile::exists(savePath), written);
    if (written)
        QCOMPARE(ReadBytes(savePath), FileBytesOf(before));
    if (!goesOn) {
        // The document is exactly as it was: controls, flag, name; the window still up.
        QCOMPARE(f.window->Doc().Image(), before);
        QVERIFY(f.window->Doc().Modified());
        QVERIFY(f.window->Doc().FileName().isEmpty());
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.prompts.openAsked, 0);
    }
    // Only the failed write speaks, and only the save prompt asks.
    QCOMPARE(static_cast<int>(f.prompts.messages.size()), (modified ? 1 : 0) + (save == SaveAnswer::Fails ? 1 : 0));
    if ((command == Command::New || command == Command::Open) && goesOn)
        QVERIFY(!f.window->Doc().Modified());
}

void DocumentCommandsTest::saveWithoutNameAsksForOne()
{
    DocumentFixture f;
    const WindowParts parts(*f.window);
    const QString path = f.Path(QStringLiteral("first.VPE"));
    f.Modify();
    f.prompts.saveNames.push_back(path);

    f.commands.Save();
    QCOMPARE(f.prompts.saveAsked, 1);
    QCOMPARE(f.window->Doc().FileName(), path);
    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(ReadBytes(path), FileBytesOf(f.window->Doc().Image()));

    // Named now: the next Save writes straight to it and asks nothing.
    parts.reverseY->click();
    f.commands.Save();
    QCOMPARE(f.prompts.saveAsked, 1);
    QVERIFY(f.prompts.messages.empty());
    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(ReadBytes(path), FileBytesOf(f.window->Doc().Image()));
}

void DocumentCommandsTest::saveAsNamesTheDocument()
{
    DocumentFixture f;
    const QString opened = f.SampleFile(QStringLiteral("opened.VPE"));
    QVERIFY(f.commands.ReadConfigFile(opened));
    f.window->Doc().SetFileName(opened);
    const QString copy = f.Path(QStringLiteral("copy.VPE"));
    f.prompts.saveNames.push_back(copy);

    // Save As asks for a name even for a named, unmodified document, and never prompts to save.
    f.commands.SaveAs();
    QCOMPARE(f.prompts.saveAsked, 1);
    QCOMPARE(f.SavePrompts(), 0);
    QCOMPARE(f.window->Doc().FileName(), copy);

    f.Modify();
    f.commands.Save();
    QCOMPARE(f.prompts.saveAsked, 1);
    QCOMPARE(ReadBytes(copy), FileBytesOf(f.window->Doc().Image()));
    QCOMPARE(ReadBytes(opened), FileBytesOf(SampleImage()));
}

void DocumentCommandsTest::cancelledSaveAsChangesNothing()
{
    DocumentFixture f;
    const QString opened = f.SampleFile(QStringLiteral("opened.VPE"));
    f.window->Doc().SetFileName(opened);
    f.Modify();

    f.commands.SaveAs();  // the fake's empty queue cancels the dialog
    QCOMPARE(f.prompts.saveAsked, 1);
    QCOMPARE(f.window->Doc().FileName(), opened);
    QVERIFY(f.window->Doc().Modified());
    QCOMPARE(ReadBytes(opened), FileBytesOf(SampleImage()));
}

void DocumentCommandsTest::refusedFileKeepsTheEarlierDocument_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = FileBytesOf(SampleImage());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unknown tag") << QByteArray(94, char(0x00));
    QTest::newRow("format A one byte short") << good.left(93);
    QByteArray shortO(73, char(0x3C));
    shortO[0] = char(vpe::kEarlierTag ^ vpe::kFileScramble);
    QTest::newRow("format O one byte short") << shortO;
    QTest::newRow("unscrambled text") << QByteArray("A configuration in plain text, not scrambled at all");
}

void DocumentCommandsTest::refusedFileKeepsTheEarlierDocument()
{
    QFETCH(QByteArray, content);
    DocumentFixture f;
    const QString earlier = f.SampleFile(QStringLiteral("earlier.VPE"));
    f.prompts.openNames.push_back(earlier);
    f.commands.Open();
    QCOMPARE(f.window->Doc().FileName(), earlier);
    f.Modify();
    f.prompts.answers.push_back(Prompts::Answer::No);
    const vpe::ConfigImage before = f.window->Doc().Image();

    const QString refused = f.Path(QStringLiteral("refused.VPE"));
    WriteBytes(refused, content);
    f.prompts.openNames.push_back(refused);
    f.commands.Open();

    QCOMPARE(f.prompts.messages.size(), std::size_t{2});
    const FakePrompts::Shown& shown = f.prompts.messages.back();
    QCOMPARE(shown.text, QStringLiteral("Cannot Open This File Type"));
    QCOMPARE(shown.title, QStringLiteral("Open File"));
    QCOMPARE(shown.icon, Prompts::Icon::Exclamation);
    QCOMPARE(shown.buttons, Prompts::Buttons::Ok);
    QCOMPARE(f.window->Doc().FileName(), earlier);
    QVERIFY(f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().Image(), before);

    // Save goes to the earlier file, without a dialog.
    f.commands.Save();
    QCOMPARE(f.prompts.saveAsked, 0);
    QCOMPARE(ReadBytes(earlier), FileBytesOf(before));
    QCOMPARE(ReadBytes(refused), content);
}

void DocumentCommandsTest::saveReplacesLongerFileWithLoaderFile()
{
    DocumentFixture f;
    f.window->Doc().Replace(SampleImage());
    const QString path = f.Path(QStringLiteral("long.VPE"));
    WriteBytes(path, QByteArray(200, 'z'));
    f.prompts.saveNames.push_back(path);

    f.commands.SaveAs();

    const QByteArray bytes = ReadBytes(path);
    QCOMPARE(bytes.size(), 94);
    const auto checked = vpe::CheckLoaderFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    QVERIFY(checked.has_value());
    QCOMPARE(*checked, SampleImage());
}

void DocumentCommandsTest::savedFileOpensToTheSameControls()
{
    DocumentFixture f;
    const WindowParts parts(*f.window);
    f.window->Doc().Replace(SampleImage());
    const QString path = f.Path(QStringLiteral("round.VPE"));
    f.prompts.saveNames.push_back(path);
    f.commands.Save();
    QStringList captions;
    for (int i = 0; i < vpe::kInputCount; ++i)
        captions << RowOf(*f.window, i).key->text();

    f.commands.New();
    QCOMPARE(f.window->Doc().Image(), vpe::DefaultImage());
    QVERIFY(f.window->Doc().FileName().isEmpty());
    f.prompts.openNames.push_back(path);
    f.commands.Open();

    QCOMPARE(f.window->Doc().Image(), SampleImage());
    for (int i = 0; i < vpe::kInputCount; ++i)
        QCOMPARE(RowOf(*f.window, i).key->text(), captions.at(i));
    QVERIFY(parts.rotary5OnAux->isChecked());
    QVERIFY(RowOf(*f.window, vpe::kInputCount).key->isVisibleTo(f.window));
    QCOMPARE(f.window->Doc().FileName(), path);
    QVERIFY(!f.window->Doc().Modified());
}

void DocumentCommandsTest::earlierFormatOpens()
{
    DocumentFixture f;
    const WindowParts parts(*f.window);
    // The AUX rows hold something that must not leak into the earlier-format file's document.
    f.window->Doc().Replace(SampleImage());
    QByteArray bytes(74, '\0');
    bytes[0] = char(vpe::kEarlierTag ^ vpe::kFileScramble);
    for (int e = 0; e < vpe::kInputCount; ++e) {
        bytes[qsizetype(vpe::FlagsOffset(e))] = char((e == 2 ? 9 : 0) ^ vpe::kEarlierScramble);
        bytes[qsizetype(vpe::KeyOffset(e))] = char((e + 30) ^ vpe::kEarlierScramble);
    }
    bytes[73] = char(2 ^ vpe::kEarlierScramble);
    const QString path = f.Path(QStringLiteral("earlier.vpe"));
    WriteBytes(path, bytes);
    f.prompts.answers.push_back(Prompts::Answer::No);
    f.window->Doc().SetModified(true);
    f.prompts.openNames.push_back(path);

    f.commands.Open();

    QCOMPARE(f.window->Doc().FileName(), path);
    QVERIFY(!f.window->Doc().Modified());
    const vpe::ConfigImage image = f.window->Doc().Image();
    QCOMPARE(image[vpe::FlagsOffset(2)], std::uint8_t{9});
    QCOMPARE(image[vpe::KeyOffset(2)], std::uint8_t{32});
    QCOMPARE(image[vpe::FlagsOffset(3)], std::uint8_t{0});
    QCOMPARE(image[vpe::kOptionsOffset], vpe::kReverseY);
    for (int e = vpe::kInputCount; e < vpe::kEntryCount; ++e) {
        QCOMPARE(image[vpe::FlagsOffset(e)], vpe::DefaultImage()[vpe::FlagsOffset(e)]);
        QCOMPARE(image[vpe::KeyOffset(e)], std::uint8_t{0});
    }
    QVERIFY(!parts.rotary5OnAux->isChecked());
}

void DocumentCommandsTest::dialogName_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("name");
    QTest::newRow("cancelled: empty") << QString() << QString();
    QTest::newRow("cancelled: spaces") << QString(254, u' ') << QString();
    QTest::newRow("plain path") << QStringLiteral("/home/u/pad.VPE") << QStringLiteral("/home/u/pad.VPE");
    QTest::newRow("spaces inside a name kept")
        << QStringLiteral("/tmp/my pad .VPE") << QStringLiteral("/tmp/my pad .VPE");
}

void DocumentCommandsTest::dialogName()
{
    QFETCH(QString, answer);
    QFETCH(QString, name);
    QCOMPARE(TakeDialogName(answer), name);
}

void DocumentCommandsTest::busyDeviceCommandBlocksEverything()
{
    DocumentFixture f;
    f.window->show();
    const QString path = f.SampleFile(QStringLiteral("named.VPE"));
    f.window->Doc().SetFileName(path);
    f.Modify();
    const vpe::ConfigImage before = f.window->Doc().Image();
    f.editor.Gate().SetBusy(true);
    // Answers that would let every command through, were it asked.
    for (int n = 0; n < 4; ++n) {
        f.prompts.answers.push_back(Prompts::Answer::No);
        f.prompts.openNames.push_back(path);
        f.prompts.saveNames.push_back(f.Path(QStringLiteral("other.VPE")));
    }

    f.commands.New();
    f.commands.Open();
    f.commands.Save();
    f.commands.SaveAs();
    f.commands.Exit();
    QVERIFY(!f.window->close());

    QVERIFY(f.window->isVisible());
    QVERIFY(f.prompts.messages.empty());
    QCOMPARE(f.prompts.openAsked + f.prompts.saveAsked, 0);
    QCOMPARE(f.window->Doc().Image(), before);
    QVERIFY(f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().FileName(), path);
    QCOMPARE(ReadBytes(path), FileBytesOf(SampleImage()));

    // Refused, not remembered: once the transfer ends nothing closes by itself.
    f.editor.Gate().SetBusy(false);
    QCoreApplication::processEvents();
    QVERIFY(f.window->isVisible());
}

void DocumentCommandsTest::deviceReadSaveRunsWhileBusy()
{
    DocumentFixture f;
    const QString path = f.Path(QStringLiteral("before-read.VPE"));
    f.Modify();
    f.prompts.saveNames.push_back(path);
    f.prompts.answers.push_back(Prompts::Answer::Yes);
    f.editor.Gate().SetBusy(true);

    QVERIFY(f.commands.AskToSave().Allows());

    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(f.window->Doc().FileName(), path);
    QCOMPARE(ReadBytes(path), FileBytesOf(f.window->Doc().Image()));
}

namespace {

#ifdef Q_OS_WIN
// Windows names files in UTF-16 and passes the command line so: in the table below, an
// argument is that name spelt in UTF-8.
QString ArgumentName(const QByteArray& argument) { return QString::fromUtf8(argument); }

void WriteNativeFile(const QByteArray& path, const QByteArray& bytes) { WriteBytes(ArgumentName(path), bytes); }

void OpenArgument(DocumentCommands& commands, const QByteArray& argument)
{
    commands.OpenCommandLine(vpe::editor::PathOf(ArgumentName(argument)));
}
#else
// Linux passes a name's bytes as they are; the names in the table below are Latin-1.
QString ArgumentName(const QByteArray& argument) { return QString::fromLatin1(argument); }

// Writes a file under a name given as raw bytes, which QFile could not spell.
void WriteNativeFile(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ::close(fd);
    QCOMPARE(written, static_cast<ssize_t>(bytes.size()));
}

void OpenArgument(DocumentCommands& commands, const QByteArray& argument)
{
    commands.OpenCommandLine(std::filesystem::path(argument.toStdString()));
}
#endif

}  // namespace

void DocumentCommandsTest::commandLineOpens_data()
{
    QTest::addColumn<QByteArray>("argument");  // as the system passes it, relative to the scratch folder
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("named");  // the document takes the file's name
    QTest::addColumn<QString>("message");
    QTest::newRow("no argument") << QByteArray() << false << false << QString();
    QTest::newRow("format A file") << QByteArray("good.VPE") << true << true << QString();
    QTest::newRow("refused file") << QByteArray("bad.VPE") << false << false
                                  << QStringLiteral("Cannot Open This File Type");
    QTest::newRow("missing file") << QByteArray("missing.VPE") << false << false
                                  << QStringLiteral("Cannot Read The File");
#ifdef Q_OS_WIN
    // Names outside the ANSI code page, which a program's narrow argv cannot carry.
    QTest::newRow("name outside the code page") << QByteArray("\xCE\xA9-caf\xC3\xA9.VPE") << true << true << QString();
    QTest::newRow("readable file outside the code page")
        << QByteArray("\xCE\xA9-caf\xC3\xA9.json") << true << true << QString();
#else
    // Latin-1 names on a UTF-8 system: the file opens; Save asks for a name rather than
    // writing to a name with the byte replaced.
    QTest::newRow("name not UTF-8") << QByteArray("caf\xE9.VPE") << true << false << QString();
    QTest::newRow("readable file, name not UTF-8") << QByteArray("caf\xE9.json") << true << false << QString();
    QTest::newRow("missing, name not UTF-8")
        << QByteArray("gon\xE9.VPE") << false << false << QStringLiteral("Cannot Read The File");
#endif
}

void DocumentCommandsTest::commandLineOpens()
{
    QFETCH(QByteArray, argument);
    QFETCH(bool, opened);
    QFETCH(bool, named);
    QFETCH(QString, message);
    DocumentFixture f;
    f.SampleFile(QStringLiteral("good.VPE"));
    WriteBytes(f.Path(QStringLiteral("bad.VPE")), QByteArray(94, 'x'));
#ifdef Q_OS_WIN
    const QByteArray folder = f.dir.path().toUtf8() + '/';
    const QByteArray name = "\xCE\xA9-caf\xC3\xA9";
#else
    const QByteArray folder = QFile::encodeName(f.dir.path()) + '/';
    const QByteArray name = "caf\xE9";
#endif
    WriteNativeFile(folder + name + ".VPE", FileBytesOf(SampleImage()));
    WriteNativeFile(folder + name + ".json", QByteArray::fromStdString(vpe::ExportConfigText(SampleImage())));
    const QString previous = QDir::currentPath();
    // A name as typed in a shell: relative to the folder the editor started in.
    QDir::setCurrent(f.dir.path());

    OpenArgument(f.commands, argument);
    QDir::setCurrent(previous);

    QCOMPARE(f.window->Doc().FileName(), named ? f.Path(ArgumentName(argument)) : QString());
    QCOMPARE(f.window->Doc().Image(), opened ? SampleImage() : vpe::DefaultImage());
    QVERIFY(!f.window->Doc().Modified());
    QCOMPARE(f.prompts.messages.size(), std::size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) {
        QVERIFY2(f.prompts.messages.front().text.startsWith(message), qPrintable(f.prompts.messages.front().text));
        QCOMPARE(f.prompts.messages.front().title, QStringLiteral("Open File"));
    }
}

// The title leads with the file's name and Qt's modified mark, so that a task bar that cuts it
// still tells which file is open and whether it is saved; the save prompt names the file too.
void DocumentCommandsTest::titleNamesTheFileAndMarksChanges()
{
    DocumentFixture f;
    QVERIFY(f.Show(QSize(1024, 768)));
    const auto shownTitle = [&] { return f.window->windowHandle()->title(); };
    const QString product = QStringLiteral(" - Orvane Electronics, Inc. - VELMOR-PE Programmer");
    QCOMPARE(shownTitle(), QStringLiteral("Untitled") + product);
    QVERIFY(!f.window->isWindowModified());

    f.Modify();
    QCOMPARE(shownTitle(), QStringLiteral("Untitled*") + product);
    const QString path = f.Path(QStringLiteral("cabinet.VPE"));
    f.prompts.saveNames = {path};
    f.commands.SaveAs();
    QCOMPARE(f.window->windowFilePath(), path);
    QCOMPARE(shownTitle(), QStringLiteral("cabinet.VPE") + product);

    f.Modify();
    QCOMPARE(shownTitle(), QStringLiteral("cabinet.VPE*") + product);
    f.prompts.answers = {Prompts::Answer::Cancel};
    QVERIFY(!f.window->close());
    QCOMPARE(f.prompts.messages.back().text,
             QStringLiteral("Do You Want To Save This File?\n\n") + QDir::toNativeSeparators(path));

    f.document.Undo();
    QCOMPARE(shownTitle(), QStringLiteral("cabinet.VPE") + product);
    f.commands.New();
    QCOMPARE(shownTitle(), QStringLiteral("Untitled") + product);
    QVERIFY(f.window->windowFilePath().isEmpty());
}

// Save As offers the current name, so that a copy beside it needs one change; an unnamed
// document starts from nothing, and a cancelled Save As keeps the name.
void DocumentCommandsTest::saveAsStartsFromTheCurrentName()
{
    DocumentFixture f;
    f.commands.SaveAs();
    QCOMPARE(f.prompts.saveStartNames, QStringList{QString()});

    const QString path = f.SampleFile(QStringLiteral("cabinet.VPE"));
    f.prompts.openNames = {path};
    f.commands.Open();
    f.commands.SaveAs();
    QCOMPARE(f.prompts.saveStartNames.back(), path);
    QCOMPARE(f.document.FileName(), path);
}

QTEST_MAIN(DocumentCommandsTest)
#include "document_commands_test.moc"
