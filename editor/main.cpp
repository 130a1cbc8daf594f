// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QThread>
#include <QTimer>

#include "editor/app.h"

int main(int argc, char** argv)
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
    return vpe::editor::RunEditor(app);
}
