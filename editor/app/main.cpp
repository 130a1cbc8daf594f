// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "editor/app/app.h"
#include "editor/commands/wiring_sheet_command.h"

namespace {

// `VELMORPE --wiring-sheet OUT.pdf FILE`: the sheet without any window or board.
int WiringSheetOnly(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // A windowed program has no console of its own: messages go to the one it was started
    // from, unless they are redirected already.
    if (GetStdHandle(STD_ERROR_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS) != 0)
        (void)std::freopen("CONOUT$", "w", stderr);
#else
    // Runs where there is no display: the PDF needs fonts, not a screen. Windows always has
    // its own display and fonts, which its platform uses.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        errors << "usage: VELMORPE --wiring-sheet OUT.pdf FILE\n";
        return 2;
    }
    return vpe::editor::WriteWiringSheetForFile(arguments.at(2), arguments.at(3), errors);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--wiring-sheet") == 0)
        return WiringSheetOnly(argc, argv);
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
