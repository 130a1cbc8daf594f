// SPDX-License-Identifier: MIT
// The editor exactly as VELMORPE starts (real dialogs, library bound at run time, board
// probe), ending at the main window's first paint.
#include <QApplication>

#include "editor/app.h"
#include "first_paint.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint watch(QStringLiteral("Form1"));
    return RunEditor(app);
}
