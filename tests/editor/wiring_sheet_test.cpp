// SPDX-License-Identifier: MIT
// The wiring sheet: printed from the File menu for the document shown, and written by
// `VELMORPE --wiring-sheet` for a file without any window. Checked through the PDF's text.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QtTest>
#include <optional>

#include "core/config_text.h"
#include "ui/control_names.h"
#include "document_fixture.h"
#include "modal.h"
#include "editor/document/document.h"
#include "editor/views/menus.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/commands/wiring_sheet_command.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

#ifndef Q_OS_WIN
// The PDF's text as pdftotext reads it; empty when it could not.
QString PdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral(VELMORPE_PDFTOTEXT), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
#endif

bool IsPdfWithAPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("%PDF-") && bytes.contains("/Type /Page");
}

// The text of a written sheet. A Windows test program under wine cannot run the build machine's
// pdftotext: there it has none, and wine_editor_test.sh reads the sheet the Windows editor writes.
std::optional<QString> SheetText(const QString& pdf)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pdf);
    return std::nullopt;
#else
    return PdfText(pdf);
#endif
}

vpe::ConfigImage KeyedImage()
{
    vpe::ConfigImage image = SampleImage();
    image[vpe::KeyOffset(7)] = 0x52;  // Up Arrow
    return image;
}

vpe::EntryLabels CabinetLabels()
{
    vpe::EntryLabels labels;
    labels[7] = "P1 Up";
    labels[20] = "Coin 1";
    return labels;
}

struct Run {
    int status = -1;
    QString errors;
};

Run RunEditor(const QStringList& arguments)
{
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display setting of its own the program must still run.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    editor.setProcessEnvironment(environment);
    // Built beside this test program, which is where a bare name is looked for.
    editor.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VELMORPE_PROGRAM)), arguments);
    if (!editor.waitForFinished(60000))
        return {};
    return {editor.exitStatus() == QProcess::NormalExit ? editor.exitCode() : -1,
            QString::fromUtf8(editor.readAllStandardError())};
}

}  // namespace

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
    document.MarkSaved(f.Path(QStringLiteral("cabinet.json")));
    const QString pdf = f.Path(QStringLiteral("sheet.pdf"));

    menu.wiringSheetAction->trigger();  // cancelled: nothing written
    QVERIFY(!QFileInfo::exists(pdf));
    f.prompts.pdfNames.push_back(pdf);
    menu.wiringSheetAction->trigger();

    QCOMPARE(f.prompts.pdfAsked, 2);
    QVERIFY(f.prompts.messages.empty());
    QVERIFY(IsPdfWithAPage(pdf));
    const std::optional<QString> text = SheetText(pdf);
    if (!text)
        QSKIP("the sheet's text is read outside wine");
    QVERIFY2(text->contains(QStringLiteral("cabinet.json")), qPrintable(*text));
    QVERIFY2(text->contains(WiringSheetDate()), qPrintable(*text));
    QVERIFY2(text->contains(QRegularExpression(QStringLiteral("Input8\\s+P1 Up\\s+Up"))), qPrintable(*text));
    QVERIFY2(text->contains(QStringLiteral("Coin 1")), qPrintable(*text));
}

void WiringSheetTest::menuReportsAnUnwritableFile()
{
    DocumentFixture f;
    const QString pdf = f.Path(QStringLiteral("missing/folder/sheet.pdf"));
    f.prompts.pdfNames.push_back(pdf);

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
    WhenModal<QFileDialog>([&filters](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        TypeFileName(*dialog, QStringLiteral("sheet"));
    });

    const QString chosen = prompts.PdfFileName(nullptr);

    QCOMPARE(filters, QStringList{QStringLiteral("PDF Files (*.pdf)")});
    QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("sheet.pdf"));
}

void WiringSheetTest::commandLineWritesTheSheet_data()
{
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

    const Run run = RunEditor({QStringLiteral("--wiring-sheet"), pdf, input});

    QCOMPARE(run.status, 0);
    QVERIFY(IsPdfWithAPage(pdf));
    const std::optional<QString> text = SheetText(pdf);
    if (!text)
        QSKIP("the sheet's text is read outside wine");
    QVERIFY2(text->contains(name), qPrintable(*text));
    QVERIFY2(text->contains(QRegularExpression(expected)), qPrintable(*text));
}

void WiringSheetTest::commandLineRefusesBadInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    const QByteArray good = FileBytesOf(KeyedImage());
    QTest::newRow("missing file") << "absent.VPE" << QByteArray() << "out.pdf" << "cannot read";
    QTest::newRow("not a configuration") << "junk.VPE" << QByteArray("hello") << "out.pdf" << "cannot read";
    QTest::newRow("bad readable file") << "bad.json" << QByteArray("{\n  nope\n}\n") << "out.pdf" << "line 2";
    QTest::newRow("unwritable output") << "good.VPE" << good << "no/such/folder/out.pdf" << "cannot write";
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

    QVERIFY(run.status > 0);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(dir.filePath(output)));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size() <= 1);

    const Run usage = RunEditor({QStringLiteral("--wiring-sheet"), dir.filePath(output)});
    QVERIFY(usage.status > 0);
    QVERIFY2(usage.errors.contains(QStringLiteral("usage")), qPrintable(usage.errors));
}

QTEST_MAIN(WiringSheetTest)
#include "wiring_sheet_test.moc"
