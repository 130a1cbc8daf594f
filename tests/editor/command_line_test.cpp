// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/command_line.h"

using vpe::editor::EditorCommand;
using Kind = EditorCommand::Kind;

// Lets Kind be stored in a QVariant, which is how the test table keeps its values. It has to stand
// at global scope, before the first use as a column.
Q_DECLARE_METATYPE(Kind)

class CommandLineTest final : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void desktopEntryOffersEditingWithoutABoard();
};

// Each row gives the arguments without the program's name, as ParseCommandLine takes them. For
// rows of kind Wrong the last three columns are fillers that the test does not compare.
void CommandLineTest::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("noBoard");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("output");

    QTest::newRow("nothing") << QStringList{} << Kind::Edit << false << ""
                             << "";
    QTest::newRow("a file") << QStringList{"cabinet.VPE"} << Kind::Edit << false << "cabinet.VPE"
                            << "";
    QTest::newRow("no board") << QStringList{"--no-board"} << Kind::Edit << true << ""
                              << "";
    QTest::newRow("no board, a file") << QStringList{"--no-board", "a.json"} << Kind::Edit << true << "a.json"
                                      << "";
    QTest::newRow("a file, no board") << QStringList{"a.json", "--no-board"} << Kind::Edit << true << "a.json"
                                      << "";
    QTest::newRow("help") << QStringList{"--help"} << Kind::Help << false << ""
                          << "";
    QTest::newRow("-h") << QStringList{"-h"} << Kind::Help << false << ""
                        << "";
    QTest::newRow("help wins over a file") << QStringList{"a.VPE", "--help"} << Kind::Help << false << ""
                                           << "";
    QTest::newRow("version") << QStringList{"--version"} << Kind::Version << false << ""
                             << "";
    // A lone "--" ends the options, so what follows is a file name even when it looks like an
    // option.
    QTest::newRow("a file called --help") << QStringList{"--", "--help"} << Kind::Edit << false << "--help"
                                          << "";
    // A single dash is an ordinary file name here, neither an option nor a sign for standard
    // input.
    QTest::newRow("a file called -") << QStringList{"-"} << Kind::Edit << false << "-"
                                     << "";
    // The option takes the word after it as the output, and the remaining word is the file to
    // read. With "out.pdf" alone, as in the next row, the input is missing and the command is
    // wrong.
    QTest::newRow("wiring sheet") << QStringList{"--wiring-sheet", "out.pdf", "in.json"} << Kind::WiringSheet << false
                                  << "in.json"
                                  << "out.pdf";
    QTest::newRow("wiring sheet, no file") << QStringList{"--wiring-sheet", "out.pdf"} << Kind::Wrong << false << ""
                                           << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << Kind::Wrong << false << ""
                                    << "";
    QTest::newRow("two files") << QStringList{"a.VPE", "b.VPE"} << Kind::Wrong << false << ""
                               << "";
}

void CommandLineTest::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(Kind, kind);
    QFETCH(bool, noBoard);
    QFETCH(QString, file);
    QFETCH(QString, output);
    std::vector<std::string> given;
    for (const QString& argument : arguments)
        given.push_back(argument.toStdString());
    const EditorCommand command = vpe::editor::ParseCommandLine(given);
    QCOMPARE(command.kind, kind);
    // Checked both ways: a wrong command must explain itself, and a good one must carry no error
    // text.
    QCOMPARE(command.error.empty(), kind != Kind::Wrong);
    // The other fields are not looked at after an error, so the parser is free to leave them in
    // any state.
    if (kind == Kind::Wrong)
        return;
    QCOMPARE(command.noBoard, noBoard);
    // Goes through UTF-16, the form QString holds, so no narrow system encoding can change a file
    // name on the way.
    QCOMPARE(QString::fromStdU16String(command.file.u16string()), file);
    QCOMPARE(QString::fromStdU16String(command.output.u16string()), output);
}

// With an empty "out", standard output is not checked at all, but an empty "err" demands that
// standard error is silent.
void CommandLineTest::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // a line standard output must hold
    QTest::addColumn<QString>("err");  // what standard error must hold; empty: nothing at all
    // Matched against the start of a line, so the two leading blanks are part of the check: the
    // option has to appear as its own entry in the help, not in the middle of a sentence.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "  --no-board"
                            << "";
    // The version text is a macro joined to the literal at compile time, so the expected line
    // follows the build.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "VELMORPE " VELMORPE_VERSION_TEXT << "";
    QTest::newRow("wiring sheet without its file") << QStringList{"--wiring-sheet", "out.pdf"} << 2 << ""
                                                   << "usage: VELMORPE --wiring-sheet OUT.pdf FILE";
}

// The program itself, with no display to open: it prints and ends without looking for one.
void CommandLineTest::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess editor;
    // Starts from the full environment, so that things such as library paths stay, and takes out
    // only what points to a display. QT_QPA_PLATFORM goes too, because a test run may set it to a
    // platform that needs no display, and the check would then prove nothing.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(VELMORPE_PROGRAM), arguments);
    // Also false when the program could not be started, so a wrong path fails here and not at the
    // comparisons below.
    QVERIFY(editor.waitForFinished(30000));
    // Comes before the exit code, which means something only after a normal end and not after a
    // crash.
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), status);
    const QStringList lines = QString::fromUtf8(editor.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!out.isEmpty())
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(out); }),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    const QString errors = QString::fromUtf8(editor.readAllStandardError());
    QVERIFY2(err.isEmpty() ? errors.isEmpty() : errors.contains(err), qPrintable(errors));
}

// The desktop's menu offers the editor without a board: an action that the parser reads as
// --no-board with the file, in an entry the desktop's own checker accepts.
void CommandLineTest::desktopEntryOffersEditingWithoutABoard()
{
    // A desktop entry has the group and key layout of an INI file, so QSettings can read it, with
    // keys written as "group/key".
    QSettings entry(QStringLiteral(VELMORPE_DESKTOP_ENTRY), QSettings::IniFormat);
    // Actions is a list separated by semicolons and usually ends with one. Looking for the item
    // among the parts is not disturbed by the empty last part.
    QVERIFY(entry.value(QStringLiteral("Desktop Entry/Actions"))
                .toString()
                .split(u';')
                .contains(QStringLiteral("edit-without-board")));
    QCOMPARE(entry.value(QStringLiteral("Desktop Action edit-without-board/Name")).toString(),
             QStringLiteral("Edit Without Board"));
    // Splits at each blank and knows no quoting, so the test holds only while no word of the Exec
    // line needs quotes.
    const QStringList exec =
        entry.value(QStringLiteral("Desktop Action edit-without-board/Exec")).toString().split(u' ');
    QCOMPARE(exec.value(0), QStringLiteral("VELMORPE"));
    std::vector<std::string> arguments;
    // Plays the desktop's part: %f stands for one chosen file and is replaced by a name. The first
    // word, the program, is dropped because the parser takes the arguments alone.
    for (const QString& word : exec.mid(1))
        arguments.push_back(word == QLatin1String("%f") ? std::string("cabinet.VPE") : word.toStdString());
    const EditorCommand command = vpe::editor::ParseCommandLine(arguments);
    QCOMPARE(command.kind, EditorCommand::Kind::Edit);
    QVERIFY(command.noBoard);
    QCOMPARE(command.file, std::filesystem::path("cabinet.VPE"));

    // Comes last on purpose of order: where the checker is not installed the test is skipped only
    // after the checks above have run, so a wrong entry still fails there.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (scripts/install-deps.sh installs it)");
    QProcess check;
    check.start(validator, {QStringLiteral(VELMORPE_DESKTOP_ENTRY)});
    QVERIFY(check.waitForFinished(30000));
    // The checker's own output is the failure message, so the log shows what it objected to.
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
