// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

#include "core/files/replace_file.h"
#include "editor/app/app.h"
#include "editor/commands/wiring_sheet_command.h"

namespace {

#ifdef Q_OS_WIN
// The arguments as the UTF-16 command line has them: argv is a copy in the ANSI code page,
// which cannot spell every name, and Qt's own list keeps only what its argv was given.
QStringList WideArguments()
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; wide != nullptr && i < count; ++i)
        arguments.append(QString::fromWCharArray(wide[i]));
    LocalFree(wide);
    return arguments;
}
#endif

// `VELMORPE --wiring-sheet OUT.pdf FILE`: the sheet without any window or board.
int WiringSheetOnly(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // A windowed program has no console of its own: messages go to the one it was started
    // from, unless they are redirected already.
    if (GetStdHandle(STD_ERROR_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS) != 0)
        (void)std::freopen("CONOUT$", "w", stderr);
    // Windows' own platform needs no display and brings the system's fonts.
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    // The PDF needs fonts, not a screen: the windowless platform, whatever the environment
    // names (nothing, a display that is not there, a platform that does not exist).
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt sees no argument but the program's: the file names are ours, as the bytes they are.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QTextStream errors(stderr);
    if (argc != 4) {
        errors << "usage: VELMORPE --wiring-sheet OUT.pdf FILE\n";
        return 2;
    }
#ifdef Q_OS_WIN
    const QStringList arguments = WideArguments();
    if (arguments.size() != 4) {
        errors << "usage: VELMORPE --wiring-sheet OUT.pdf FILE\n";
        return 2;
    }
    return vpe::editor::WriteWiringSheetForFile(arguments.at(2), arguments.at(3), errors);
#else
    return vpe::editor::WriteWiringSheetForFile(QByteArray(argv[2]), QByteArray(argv[3]), errors);
#endif
}

int RunWindows(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORPE"));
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
#ifdef Q_OS_WIN
    // argv is a copy in the ANSI code page, which cannot spell every name; Qt's list comes
    // from the UTF-16 command line.
    return vpe::editor::RunEditor(app, QCoreApplication::arguments().value(1));
#else
    // Qt has taken its own options out of argv by now; the bytes are kept as they are, since a
    // file name need not be valid text.
    return vpe::editor::RunEditor(app, argc > 1 ? QByteArray(argv[1]) : QByteArray());
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a save fails with "File too large" and is reported.
    vpe::files::FailWritesPastFileSizeLimit();
    // Whatever runs out (memory, most likely), the user gets a message and status 1, not an abort.
    try {
        if (argc > 1 && std::strcmp(argv[1], "--wiring-sheet") == 0)
            return WiringSheetOnly(argc, argv);
        return RunWindows(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "VELMORPE: %s\n", error.what());
    }
    return 1;
}
