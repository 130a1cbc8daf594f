// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/app/app.h"
#include "editor/app/command_line.h"
#include "editor/commands/wiring_sheet_command.h"

namespace {

using vpe::editor::EditorCommand;

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

int WrongUsage(const EditorCommand& command)
{
    std::fprintf(stderr, "VELMORPE: %s\n%s", command.error.c_str(), vpe::editor::UsageText().c_str());
    return 2;
}

// `VELMORPE --wiring-sheet OUT.pdf FILE`: the sheet without any window or board.
int WiringSheetOnly(int argc, char** argv, const EditorCommand& command)
{
    // Runs where there is no display: the PDF needs fonts, not a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream errors(stderr);
    return vpe::editor::WriteWiringSheetForFile(QString::fromLocal8Bit(command.output),
                                                QString::fromLocal8Bit(command.file), errors);
}

}  // namespace

int main(int argc, char** argv)
{
    // What needs no window is done before Qt looks for a display.
    const EditorCommand early = vpe::editor::ParseCommandLine(Arguments(argc, argv));
    switch (early.kind) {
    case EditorCommand::Kind::Help:
        std::fputs(vpe::editor::UsageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case EditorCommand::Kind::Version:
        std::fputs(vpe::editor::VersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case EditorCommand::Kind::WiringSheet:
        return WiringSheetOnly(argc, argv, early);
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
    // Qt has taken its own options out of argv by now; the bytes are kept as they are, since a
    // file name need not be valid text.
    const EditorCommand command = vpe::editor::ParseCommandLine(Arguments(argc, argv));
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
    return vpe::editor::RunEditor(app, QByteArray::fromStdString(command.file), command.noBoard);
}
