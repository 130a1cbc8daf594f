// SPDX-License-Identifier: MIT
// The editor exactly as VELMORPE starts (real dialogs, library bound at run time, board
// probe), ending at the main window's first paint.
#include <QApplication>

#include "ui/control_names.h"
#include "editor/app/app.h"
#include "first_paint.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint watch(QString::fromLatin1(vpe::names::kMainWindow));
    return RunEditor(app, {}, false);
}
