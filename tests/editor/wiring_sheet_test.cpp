// SPDX-License-Identifier: MIT
// The wiring sheet: printed from the File menu for the document shown, and written by
// `VELMORPE --wiring-sheet` for a file without any window. Checked through the PDF's text.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/config_text.h"
#include "ui/control_names.h"
#include "document_fixture.h"
#include "modal.h"
#include "editor/document/document.h"
#include "editor/views/menus.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/commands/wiring_sheet_command.h"
#include "editor/commands/wiring_sheet_pdf.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// The PDF's text as pdftotext reads it; empty when it could not.
QString PdfText(const QString& path)
{
    // -layout keeps a table row's cells on one text line, which patterns such as "Input8\s+P1
    // Up\s+Up" rely on, and the final "-" sends the text to standard output instead of a file.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral(VELMORPE_PDFTOTEXT), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished also returns false when the tool could not be started, so a missing program,
    // a run over 30 seconds and a failed conversion all end as an empty string.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Looks only at the raw bytes, so this check does not depend on pdftotext. A file that is missing
// or cannot be opened counts as no PDF.
bool IsPdfWithAPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("%PDF-") && bytes.contains("/Type /Page");
}

// The sample configuration with one key that tests can look for. Entries count from 0 and the
// sheet's names from 1, so entry 7 is the row "Input8", with the key shown as "Up".
vpe::ConfigImage KeyedImage()
{
    vpe::ConfigImage image = SampleImage();
    image[vpe::KeyOffset(7)] = 0x52;  // Up Arrow
    return image;
}

// Every entry in use and named at length: a sheet of more than one page.
vpe::WiringSheet FullSheet()
{
    vpe::ConfigImage image = KeyedImage();
    // Assigned, not or-ed in: whatever option bits the sample image carries are replaced by this
    // single one.
    image[vpe::kOptionsOffset] = vpe::kRotary5OnAux;
    vpe::EntryLabels labels;
    for (int entry = 0; entry < vpe::kEntryCount; ++entry) {
        image[vpe::KeyOffset(entry)] = 4;
        // The number repeats every four entries: entry 0 gives "Player 1", entry 3 "Player 4" and
        // entry 4 "Player 1" again. The word "Player" is how everyPageHasTheFileAndTheTableHeading
        // recognizes a page that holds table rows.
        labels[static_cast<std::size_t>(entry)] = "Player " + std::to_string(entry % 4 + 1) + " button, upper row left";
    }
    // The fixed file name and date make the page header predictable, and the final true is what
    // puts "(changed since saved)" into it.
    return vpe::MakeWiringSheet(image, labels, "cabinet.json", "2026-12-15", true);
}

// Labels for two entries only. The label on entry 7 goes with the key KeyedImage sets there, so a
// sheet made from both has a row reading Input8, P1 Up, Up.
vpe::EntryLabels CabinetLabels()
{
    vpe::EntryLabels labels;
    labels[7] = "P1 Up";
    labels[20] = "Coin 1";
    return labels;
}

// What a finished program left behind. A status of -1 stands for a run that timed out or did not
// exit normally; a real exit code is never negative, so a test for status > 0 accepts an orderly
// refusal but not a crash.
struct Run {
    int status = -1;
    QString errors;
};

// The environment of a run from a script: no display, no platform named.
QProcessEnvironment NoDisplay()
{
    // Starts from this process's own environment, so a platform chosen for running the tests would
    // be inherited by the program if it were not removed here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

Run Finished(QProcess& process)
{
    // A run over 60 seconds, or one that never started, returns the default Run with status -1.
    // The caller's QProcess then goes out of scope, which kills a process still running.
    if (!process.waitForFinished(60000))
        return {};
    // exitCode() means something only after a normal exit, so a program ended by a signal is
    // mapped to -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs the program directly, with the arguments passed as they are and no shell to quote for.
// Without an explicit environment the run has no display.
Run RunEditor(const QStringList& arguments, const QProcessEnvironment& environment = NoDisplay())
{
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(VELMORPE_PROGRAM), arguments);
    return Finished(editor);
}

// `script` run by bash in `folder` with the program as $0: for limits, and for names no
// QString carries (printf '\377').
Run RunEditorScript(const QString& folder, const QString& script)
{
    QProcess shell;
    shell.setProcessEnvironment(NoDisplay());
    shell.setWorkingDirectory(folder);
    // With bash -c, the first argument after the script becomes $0. The scripts start the program
    // with exec, so it replaces the shell and the status seen here is its own, including an end by
    // signal. The working folder lets them use short relative names, which the messages then
    // repeat.
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral(VELMORPE_PROGRAM)});
    return Finished(shell);
}

// What kind of file `path` is (S_IFREG, S_IFIFO, ...), or 0 when there is none.
mode_t FileType(const QByteArray& path)
{
    // stat follows symbolic links, so a link to /dev/null is reported as a character device, not
    // as a link. The mask drops the permission bits: a changed mode alone does not change the
    // result.
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Whether the file of these name bytes starts as a PDF does.
bool IsPdf(const QByteArray& path)
{
    // Takes bytes and plain system calls because the name may not be valid UTF-8, which a QString
    // path could not carry unchanged.
    const int fd = ::open(path.constData(), O_RDONLY);
    char head[5] = {};
    // The descriptor is tested first, so a failed open skips the read. A file shorter than five
    // bytes gives a short count and is no PDF.
    const bool read = fd >= 0 && ::read(fd, head, sizeof head) == sizeof head;
    if (fd >= 0)
        ::close(fd);
    // The length is given because head is filled to its last byte and has no terminating zero.
    return read && QByteArray(head, sizeof head) == "%PDF-";
}

}  // namespace

// Two kinds of test share this class: those that call the editor's code inside this process, and
// the commandLine ones, which start the built program and judge its exit status, its error output
// and the files it leaves. Qt Test calls a slot ending in _data first and then runs the slot of
// the same name once for each row.
class WiringSheetTest final : public QObject {
    Q_OBJECT
private slots:
    void menuPrintsTheDocumentShown();
    void menuReportsAnUnwritableFile();
    void pdfDialogAsksForAPdf();
    void commandLineWritesTheSheet_data();
    void commandLineWritesTheSheet();
    void commandLineRefusesBadInput_data();
    void commandLineRefusesBadInput();
    void commandLineNeverNeedsADisplay_data();
    void commandLineNeverNeedsADisplay();
    void commandLineLeavesWhatIsNoFile_data();
    void commandLineLeavesWhatIsNoFile();
    void commandLineReportsAFileSizeLimit();
    void commandLineTakesNamesAsTheirBytes();
    void commandLineEscapesTheNamesItEchoes();
    void everyPageHasTheFileAndTheTableHeading();
    void optionsAreNeverSplitAcrossPages();
    void labelInkStaysInsideItsCell_data();
    void labelInkStaysInsideItsCell();
};

void WiringSheetTest::menuPrintsTheDocumentShown()
{
    DocumentFixture f;
    const MainMenu& menu = f.window->Menu();
    QCOMPARE(menu.wiringSheetAction->objectName(), QString::fromLatin1(vpe::names::kWiringSheet));
    // Just after Save As; the items around it keep their places.
    const QList<QAction*> items = menu.fileMenu->actions();
    QCOMPARE(items.indexOf(menu.wiringSheetAction), items.indexOf(menu.saveAsAction) + 1);

    Document& document = f.window->Doc();
    document.Replace(KeyedImage(), CabinetLabels());
    // Done after Replace, so that the document counts as saved under this name; the later check
    // that "changed since saved" is absent needs that.
    document.MarkSaved(f.Path(QStringLiteral("cabinet.json")));
    const QString pdf = f.Path(QStringLiteral("sheet.pdf"));

    // No name has been queued in pdfNames yet, and the prompt answers that as a cancelled dialog.
    menu.wiringSheetAction->trigger();  // cancelled: nothing written
    QVERIFY(!QFileInfo::exists(pdf));
    f.prompts.pdfNames.push_back(pdf);
    menu.wiringSheetAction->trigger();

    // The cancelled dialog counts as asked too, hence 2, while only the second try leads to a
    // message.
    QCOMPARE(f.prompts.pdfAsked, 2);
    // Only the written sheet is told, naming the file.
    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QCOMPARE(f.prompts.messages.front().text,
             QStringLiteral("The wiring sheet was written to\n") + QDir::toNativeSeparators(pdf));
    QCOMPARE(f.prompts.messages.front().title, QStringLiteral("Print Wiring Sheet"));
    QCOMPARE(f.prompts.messages.front().icon, Prompts::Icon::Information);
    QCOMPARE(f.prompts.messages.front().parent, static_cast<QWidget*>(f.window));
    QVERIFY(IsPdfWithAPage(pdf));
    const QString text = PdfText(pdf);
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(QStringLiteral("cabinet.json")), qPrintable(text));
    QVERIFY2(text.contains(WiringSheetDate()), qPrintable(text));
    // The label stands between the input's name and its key: "P1 Up" comes from CabinetLabels and
    // the last "Up" from the key in KeyedImage.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Input8\\s+P1 Up\\s+Up"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Coin 1")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("changed since saved")), qPrintable(text));

    // An edit not yet saved: the sheet says it is not what the file holds.
    document.SetKey(0, 4);
    // A second file, so that the text checked next cannot come from the sheet written before the
    // edit.
    const QString changed = f.Path(QStringLiteral("changed.pdf"));
    f.prompts.pdfNames.push_back(changed);
    menu.wiringSheetAction->trigger();
    const QString changedText = PdfText(changed);
    QVERIFY2(changedText.contains(QStringLiteral("cabinet.json (changed since saved)")), qPrintable(changedText));
}

void WiringSheetTest::menuReportsAnUnwritableFile()
{
    DocumentFixture f;
    const QString pdf = f.Path(QStringLiteral("missing/folder/sheet.pdf"));
    f.prompts.pdfNames.push_back(pdf);

    // Calls the command directly instead of through the menu. The name is queued beforehand, and
    // its folder does not exist, so the file cannot be created.
    PrintWiringSheet(f.document, f.prompts, f.window);

    QCOMPARE(f.prompts.messages.size(), std::size_t{1});
    QVERIFY(f.prompts.messages.front().text.contains(QDir::toNativeSeparators(pdf)));
    QCOMPARE(f.prompts.messages.front().icon, Prompts::Icon::Exclamation);
    QVERIFY(!QFileInfo::exists(pdf));
}

void WiringSheetTest::pdfDialogAsksForAPdf()
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QtPrompts prompts;
    QStringList filters;
    // Set up before the call below, because PdfFileName blocks in a modal dialog until that
    // closes. The filters are copied out while the dialog exists, since it cannot be asked
    // afterwards.
    WhenModal<QFileDialog>([&filters](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        TypeFileName(*dialog, QStringLiteral("sheet"));
    });

    const QString chosen = prompts.PdfFileName(nullptr);

    QCOMPARE(filters, QStringList{QStringLiteral("PDF Files (*.pdf)")});
    // The name was typed without a suffix, so ".pdf" has to be added on the way back.
    QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("sheet.pdf"));
}

void WiringSheetTest::commandLineWritesTheSheet_data()
{
    // The column "expected" holds a regular expression. The readable format carries labels, so its
    // row looks for "P1 Up" between input and key; the VPE row has none, so the key must follow
    // the input's name directly.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("readable") << "cabinet.json"
                              << QByteArray::fromStdString(vpe::ExportConfigText(KeyedImage(), CabinetLabels()))
                              << "Input8\\s+P1 Up\\s+Up";
    QTest::newRow("VPE") << "cabinet.VPE" << FileBytesOf(KeyedImage()) << "Input8\\s+Up";
}

void WiringSheetTest::commandLineWritesTheSheet()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString input = dir.filePath(name);
    WriteBytes(input, content);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    // The output comes first and the input second.
    const Run run = RunEditor({QStringLiteral("--wiring-sheet"), pdf, input});

    QCOMPARE(run.status, 0);
    QVERIFY(IsPdfWithAPage(pdf));
    const QString text = PdfText(pdf);
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(expected)), qPrintable(text));
}

void WiringSheetTest::commandLineRefusesBadInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    const QByteArray good = FileBytesOf(KeyedImage());
    // Empty content means that the input file is not created at all, which is how this row gets
    // its missing file.
    QTest::newRow("missing file") << "absent.VPE" << QByteArray() << "out.pdf"
                                  << "cannot read";
    QTest::newRow("not a configuration") << "junk.VPE" << QByteArray("hello") << "out.pdf"
                                         << "cannot read";
    QTest::newRow("bad readable file") << "bad.json" << QByteArray("{\n  nope\n}\n") << "out.pdf"
                                       << "Line 2, column";
    // The input is valid here, so the failure can only come from the output, whose folder does not
    // exist.
    QTest::newRow("unwritable output") << "good.VPE" << good << "no/such/folder/out.pdf"
                                       << "cannot write";
}

void WiringSheetTest::commandLineRefusesBadInput()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, content);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (!content.isEmpty())
        WriteBytes(dir.filePath(input), content);

    const Run run = RunEditor({QStringLiteral("--wiring-sheet"), dir.filePath(output), dir.filePath(input)});

    // Greater than 0 rather than unequal to 0: a crash or a timeout gives -1 and must not pass as
    // a refusal.
    QVERIFY(run.status > 0);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(dir.filePath(output)));
    // At most the input itself may remain, or nothing in the missing-file row. A partial or
    // temporary output left in the folder would raise the count.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size() <= 1);

    // The same option with the input left out, which must be answered with the usage text.
    const Run usage = RunEditor({QStringLiteral("--wiring-sheet"), dir.filePath(output)});
    QVERIFY(usage.status > 0);
    QVERIFY2(usage.errors.contains(QStringLiteral("usage")), qPrintable(usage.errors));
}

// Whatever platform the environment names, the sheet is written without a display.
void WiringSheetTest::commandLineNeverNeedsADisplay_data()
{
    QTest::addColumn<QString>("platform");
    // Set but empty, which differs from the unset variable that NoDisplay leaves for the other
    // runs.
    QTest::newRow("empty") << QString();
    QTest::newRow("xcb without a display") << QStringLiteral("xcb");
    QTest::newRow("no such platform") << QStringLiteral("no-such-platform");
}

void WiringSheetTest::commandLineNeverNeedsADisplay()
{
    QFETCH(QString, platform);
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("good.VPE")), FileBytesOf(KeyedImage()));
    QProcessEnvironment environment = NoDisplay();
    // Inserted after NoDisplay has removed the display variables, so "xcb" is named with no
    // display it could connect to.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    const Run run =
        RunEditor({QStringLiteral("--wiring-sheet"), pdf, dir.filePath(QStringLiteral("good.VPE"))}, environment);

    QCOMPARE(run.status, 0);
    QVERIFY(IsPdf(QFile::encodeName(pdf)));
}

// The sheet is written as every user file is: what is not a regular file, or is read-only,
// is left as it was, also for root.
void WiringSheetTest::commandLineLeavesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a FIFO") << "fifo"
                            << "It is not a regular file.";
    QTest::newRow("a device behind a link") << "device"
                                            << "It is not a regular file.";
    QTest::newRow("a read-only file") << "read-only"
                                      << "The file is read-only.";
    QTest::newRow("a folder") << "folder"
                              << "It is a folder, not a file.";
}

void WiringSheetTest::commandLineLeavesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("good.VPE")), FileBytesOf(KeyedImage()));
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("sheet.pdf")));
    if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(target.constData(), 0600), 0);
    else if (kind == QStringLiteral("device"))
        QCOMPARE(::symlink("/dev/null", target.constData()), 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sheet.pdf")));
    else
        WriteBytes(QFile::decodeName(target), "old");
    // The mode changes only after the content is written. Root may write to a file of mode 0444,
    // so when the tests run as root the refusal has to come from the program itself.
    if (kind == QStringLiteral("read-only"))
        QCOMPARE(::chmod(target.constData(), 0444), 0);
    // Taken after the target is set up. For the link this is the type of /dev/null, because
    // FileType follows links.
    const mode_t type = FileType(target);

    const Run run = RunEditor(
        {QStringLiteral("--wiring-sheet"), QFile::decodeName(target), dir.filePath(QStringLiteral("good.VPE"))});

    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(FileType(target), type);
    // Writing by replacing the target of the link would, when run as root, leave a regular file in
    // place of the system's /dev/null.
    QCOMPARE(FileType("/dev/null"), mode_t{S_IFCHR});
    if (kind == QStringLiteral("read-only"))
        QCOMPARE(ReadBytes(QFile::decodeName(target)), QByteArray("old"));
    // QDir::System is needed for a FIFO to be listed. The two entries are good.VPE and the target;
    // a temporary file left behind would be a third.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 2);
}

// Past a file-size limit the write fails and is reported like any other, instead of the
// signal ending the program part-way; the old sheet stays whole.
void WiringSheetTest::commandLineReportsAFileSizeLimit()
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("good.VPE")), FileBytesOf(KeyedImage()));
    WriteBytes(dir.filePath(QStringLiteral("sheet.pdf")), "old");

    // The limit is set in the shell and survives exec. One unit is 1024 bytes in bash, less than a
    // sheet needs. Going past it raises SIGXFSZ, which ends a process by default; only when that
    // signal is ignored or handled does the write return the "File too large" error expected
    // below.
    const Run run =
        RunEditorScript(dir.path(), QStringLiteral("ulimit -f 1; exec \"$0\" --wiring-sheet sheet.pdf good.VPE"));

    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("cannot write sheet.pdf: File too large")), qPrintable(run.errors));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("sheet.pdf"))), QByteArray("old"));
    // The input and the old sheet, with no partly written file beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
}

// A name that is not UTF-8 is used as the bytes it is, for the output and for the input.
void WiringSheetTest::commandLineTakesNamesAsTheirBytes()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray good = FileBytesOf(KeyedImage());
    // Created with open() because the byte 0xFF is not valid in UTF-8 and so has no QString form
    // that leads back to it.
    const int fd = ::open((folder + "/in\xff.VPE").constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, good.constData(), static_cast<std::size_t>(good.size())) == good.size());
    ::close(fd);

    // The script itself is plain ASCII; printf turns \377 into the raw byte inside the shell. The
    // double quotes keep each name a single argument.
    const Run run = RunEditorScript(
        dir.path(),
        QStringLiteral("exec \"$0\" --wiring-sheet \"$(printf 's\\377.pdf')\" \"$(printf 'in\\377.VPE')\""));

    QCOMPARE(run.status, 0);
    QVERIFY2(IsPdf(folder + "/s\xff.pdf"), qPrintable(run.errors));
    // EF BF BD is the UTF-8 form of U+FFFD, the character that replaces an undecodable byte. A
    // file of this name would show that the output name had gone through a QString.
    QCOMPARE(FileType(folder + "/s\xEF\xBF\xBD.pdf"), mode_t{0});
}

// A name that would drive the terminal is echoed with its control characters escaped.
void WiringSheetTest::commandLineEscapesTheNamesItEchoes()
{
    QTemporaryDir dir;
    // The name begins with the terminal sequence that clears the screen. No such file exists, so
    // the read fails and the error message has to repeat the name.
    const Run run =
        RunEditorScript(dir.path(), QStringLiteral("exec \"$0\" --wiring-sheet out.pdf \"$(printf '\\033[2J.VPE')\""));

    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("VELMORPE: cannot read \\x1B[2J.VPE: ")), qPrintable(run.errors));
    // The check above finds the escaped form; this one makes sure that the raw character does not
    // appear elsewhere in the output as well.
    QVERIFY(!run.errors.contains(QChar(0x1B)));
}

void WiringSheetTest::everyPageHasTheFileAndTheTableHeading()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    WriteBytes(pdf, WiringSheetPdf(FullSheet()));

    const QString text = PdfText(pdf);
    QVERIFY(!text.isEmpty());
    // pdftotext ends each page with a form feed, so splitting there gives one string per page.
    QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    pages.removeIf([](const QString& page) { return page.trimmed().isEmpty(); });
    QVERIFY2(pages.size() >= 2, qPrintable(pages.join(QStringLiteral("\n----\n"))));
    // pdftotext gives "fi" as its ligature.
    const QRegularExpression heading(QStringLiteral("Input\\s+Wired to\\s+Key\\s+Modi\\S+ers\\s+Repeat"));
    for (int index = 0; index < pages.size(); ++index) {
        const QString& page = pages.at(index);
        QVERIFY2(page.contains(QStringLiteral("cabinet.json (changed since saved) \u2014 2026-12-15")),
                 qPrintable(page));
        // The total is the number of pages found in the text, so the footer is checked against the
        // real count: with two pages, "Page 1 of 2" and "Page 2 of 2".
        QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages.size())), qPrintable(page));
        // The table's heading row wherever the table goes on.
        if (page.contains(QStringLiteral("Player")))
            QVERIFY2(page.contains(heading), qPrintable(page));
    }
}

// However the page falls, the options heading and its five lines share one page.
void WiringSheetTest::optionsAreNeverSplitAcrossPages()
{
    const vpe::WiringSheet sheet = FullSheet();
    int moved = 0;
    // The options block is over a hundred pixels tall: steps of 20 still put a page's end inside
    // it at many heights, at a quarter of the layouts.
    for (int height = 200; height <= 1400; height += 20) {
        QTextDocument document;
        // The width stays at 600 so that only the height decides where pages end. A new document
        // for each height keeps one layout's page break from carrying over to the next.
        LayOutWiringSheet(document, sheet, QSizeF(600, height));
        QTextBlock heading;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            if (block.text() == QLatin1String("Options"))
                heading = block;
        QVERIFY(heading.isValid());
        QTextTable* options = nullptr;
        // Keeps the last table among the top-level frames, which is the options table; the five
        // rows checked below confirm it.
        for (QTextFrame* frame : document.rootFrame()->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(frame))
                options = table;
        QVERIFY(options != nullptr);
        QCOMPARE(options->rows(), 5);
        const QRectF top = document.documentLayout()->blockBoundingRect(heading);
        const QRectF table = document.documentLayout()->frameBoundingRect(options);
        // Positions run on through all pages, so dividing by the height gives the page index. At
        // height 400, a heading at 790 is on page 1, and a table ending at 900 reaches page 2: a
        // split. The 1 taken off keeps a table that ends exactly at 800 on page 1.
        QVERIFY2(int(top.top() / height) == int((table.bottom() - 1) / height),
                 qPrintable(QStringLiteral("page height %1: heading at %2, table ends at %3")
                                .arg(height)
                                .arg(top.top())
                                .arg(table.bottom())));
        // Counts the layouts in which the heading was given a forced page break. Without any, the
        // loop would only have shown heights at which the block happened to fit.
        if (heading.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ++moved;
    }
    // Some of those heights would have split them.
    QVERIFY(moved > 0);
}

void WiringSheetTest::labelInkStaysInsideItsCell_data()
{
    // Four marks on each letter: as many as a label may carry.
    const QString above = QStringLiteral("\u0301\u0302\u0303\u0308");
    const QString below = QStringLiteral("\u0316\u0317\u0323\u0324");
    // Combining marks follow the letter they sit on, so all the marks are appended after each
    // letter: six letters with four marks make 30 characters.
    const auto marked = [](const QString& letters, const QString& marks) {
        QString label;
        for (const QChar letter : letters)
            label += letter + marks;
        return label;
    };
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << QStringLiteral("P1 Up, upper row");
    QTest::newRow("marks above") << marked(QStringLiteral("AbdEfh"), above);
    QTest::newRow("marks below") << marked(QStringLiteral("gjpqyA"), below);
    // Two marks from each set keep the total at four for each letter.
    QTest::newRow("marks above and below")
        << marked(QStringLiteral("Mixed"), above.left(2) + below.left(2)) + QStringLiteral(" and plain text");
    // These capitals already have an accent of their own, so the four marks are stacked on letters
    // that reach higher to begin with.
    QTest::newRow("on capitals with accents") << marked(QStringLiteral("\u00c1\u00c9\u016e\u0174"), above);
}

// The sheet laid out for the PDF as it is printed, the middle of three rows that carry `label`
// drawn in red at 300 dpi: every red pixel lies between the borders above and below that row.
void WiringSheetTest::labelInkStaysInsideItsCell()
{
    QFETCH(QString, label);
    vpe::ConfigImage image = KeyedImage();
    vpe::EntryLabels labels;
    // Entries 1 to 3 are Input2 to Input4. The rows above and below carry the same label in the
    // normal colour, so their ink is not mistaken for that of the middle row.
    for (const int entry : {1, 2, 3}) {
        image[vpe::KeyOffset(entry)] = 4;
        labels[static_cast<std::size_t>(entry)] = label.toStdString();
    }
    const vpe::WiringSheet sheet = vpe::MakeWiringSheet(image, labels, "cabinet.json", "2026-12-15");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Nothing is painted on this writer. It supplies the page size and resolution, and is set as
    // the paint device before the layout so that fonts are measured as they are for the PDF.
    QPdfWriter pdf(&buffer);
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&pdf);
    LayOutWiringSheet(document, sheet, QSizeF(pdf.width(), pdf.height()));
    QTextTable* table = nullptr;
    // Keeps the first table, the one with the inputs; the options table comes later.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (table == nullptr)
            table = qobject_cast<QTextTable*>(frame);
    QVERIFY(table != nullptr);
    const int row = 3;  // Input3's row, under the heading and Input1, Input2
    QCOMPARE(table->cellAt(row, 1).firstCursorPosition().block().text(), label);
    QTextCursor cell = table->cellAt(row, 1).firstCursorPosition();
    cell.setPosition(table->cellAt(row, 1).lastPosition(), QTextCursor::KeepAnchor);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    // Merging changes only the colour and leaves the font alone, so the row keeps the size that
    // the layout gave it.
    cell.mergeCharFormat(red);

    // From the writer's units to pixels at 300 dpi; a resolution of 1200, for example, gives 0.25.
    const double scale = 300.0 / pdf.resolution();
    QImage page(qCeil(pdf.width() * scale), qCeil(pdf.height() * scale), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&page);
        painter.scale(scale, scale);
        // The rectangle covers the first page only, which is where the row lies.
        document.drawContents(&painter, QRectF(0, 0, pdf.width(), pdf.height()));
    }
    // The rows that hold red ink, and the label column's left edge.
    std::vector<int> inked;
    int inkLeft = page.width();
    for (int y = 0; y < page.height(); ++y) {
        bool redRow = false;
        for (int column = 0; column < page.width(); ++column) {
            const QRgb pixel = page.pixel(column, y);
            // Black, grey and white have equal channels and fail this test, and so does very faint
            // antialiasing: (255, 200, 200) is not counted, while (255, 180, 180) is.
            if (qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60) {
                redRow = true;
                inkLeft = std::min(inkLeft, column);
            }
        }
        if (redRow)
            inked.push_back(y);
    }
    // The rows' borders, where they cross the empty right-hand end of the Input column.
    const int x = inkLeft - qRound(8 * scale * pdf.resolution() / 96.0);
    QVERIFY(x > 0);
    std::vector<int> borders;
    for (int y = 0; y < page.height(); ++y) {
        if (qGray(page.pixel(x, y)) >= 240)
            continue;
        // A border may be several pixels thick. Neighbouring dark rows are merged into one entry
        // that holds the last of them: rows 100, 101 and 102 become 102, and a dark row at 150
        // starts a new entry.
        if (borders.empty() || borders.back() < y - 1)
            borders.push_back(y);
        else
            borders.back() = y;
    }
    QVERIFY(!inked.empty());
    // The median inked row lies in the body of the text even when a stray mark reaches past a
    // border, so it identifies the right pair of borders. With borders at 102 and 150 and a median
    // of 125, below points to 150 and the entry before it is 102.
    const int middle = inked.at(inked.size() / 2);
    const auto below = std::upper_bound(borders.begin(), borders.end(), middle);
    // Both borders must exist before they are read through below - 1 and below in the next check.
    QVERIFY(below != borders.begin() && below != borders.end());
    QVERIFY2(inked.front() > *(below - 1) && inked.back() < *below,
             qPrintable(QStringLiteral("ink from y %1 to %2, the row's borders at %3 and %4")
                            .arg(inked.front())
                            .arg(inked.back())
                            .arg(*(below - 1))
                            .arg(*below)));
}

QTEST_MAIN(WiringSheetTest)
#include "wiring_sheet_test.moc"
