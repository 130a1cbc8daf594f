// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "core/files/replace_file.h"
#include "editor/app/app.h"
#include "editor/app/command_line.h"
#include "editor/commands/wiring_sheet_command.h"

namespace {

using vpe::editor::EditorCommand;

#ifdef Q_OS_WIN
// The arguments as the UTF-16 command line has them, in UTF-8 as the parser takes them: argv is
// a copy in the ANSI code page, which cannot spell every name, and Qt's own list keeps only what
// its argv was given.
std::vector<std::string> WideArguments()
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(QString::fromWCharArray(wide[i]).toStdString());
    LocalFree(wide);
    return arguments;
}

// A windowed program has no console of its own: messages go to the one it was started from,
// unless they are redirected already.
void WriteToParentConsole()
{
    if (GetStdHandle(STD_ERROR_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        (void)std::freopen("CONOUT$", "w", stdout);
        (void)std::freopen("CONOUT$", "w", stderr);
    }
}
#else
std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
#endif

int WrongUsage(const EditorCommand& command)
{
    std::fprintf(stderr, "VELMORPE: %s\n%s", command.error.c_str(), vpe::editor::UsageText().c_str());
    return 2;
}

// `VELMORPE --wiring-sheet OUT.pdf FILE`: the sheet without any window or board.
int WiringSheetOnly(char* program, const EditorCommand& command)
{
#ifdef Q_OS_WIN
    // Windows' own platform needs no display and brings the system's fonts.
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    // The PDF needs fonts, not a screen: the windowless platform, whatever the environment
    // names (nothing, a display that is not there, a platform that does not exist).
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt sees no argument but the program's: the file names are ours, as the system gave them.
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QTextStream errors(stderr);
    return vpe::editor::WriteWiringSheetForFile(command.output, command.file, errors);
}

int RunProgram(int argc, char** argv)
{
    // What needs no window is done before Qt looks for a display.
#ifdef Q_OS_WIN
    const EditorCommand early = vpe::editor::ParseCommandLine(WideArguments());
    if (early.kind != EditorCommand::Kind::Edit)
        WriteToParentConsole();
#else
    const EditorCommand early = vpe::editor::ParseCommandLine(Arguments(argc, argv));
#endif
    switch (early.kind) {
    case EditorCommand::Kind::Help:
        std::fputs(vpe::editor::UsageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case EditorCommand::Kind::Version:
        std::fputs(vpe::editor::VersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case EditorCommand::Kind::WiringSheet:
        return WiringSheetOnly(argv[0], early);
    case EditorCommand::Kind::Wrong:
        if (argc > 1 && std::string(argv[1]) == "--wiring-sheet")
            return WrongUsage(early);
        // Otherwise perhaps only an option of Qt's, which Qt takes out below.
        break;
    case EditorCommand::Kind::Edit:
        break;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORPE"));
#ifdef Q_OS_WIN
    // Qt's list: the UTF-16 command line less the options Qt took for itself.
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype index = 1; index < all.size(); ++index)
        arguments.push_back(all.at(index).toStdString());
    const EditorCommand command = vpe::editor::ParseCommandLine(arguments);
#else
    // Qt has taken its own options out of argv by now; the bytes are kept as they are, since a
    // file name need not be valid text.
    const EditorCommand command = vpe::editor::ParseCommandLine(Arguments(argc, argv));
#endif
    if (command.kind != EditorCommand::Kind::Edit)
        return WrongUsage(command);
    // For scripts that check that a build starts: leave the first event loop that runs, so the editor
    // ends with status 0 when its window came up and 1 when it stopped at a message.
    QTimer quit;
    if (qEnvironmentVariableIsSet("VELMORPE_QUIT_ON_START")) {
        QObject::connect(&quit, &QTimer::timeout, &app, [] {
            if (QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(0);
        });
        quit.start(10);
    }
    return vpe::editor::RunEditor(app, command.file, command.noBoard);
}

}  // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a save fails with "File too large" and is reported.
    vpe::files::FailWritesPastFileSizeLimit();
    // Whatever runs out (memory, most likely), the user gets a message and status 1, not an abort.
    try {
        return RunProgram(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "VELMORPE: %s\n", error.what());
    }
    return 1;
}
