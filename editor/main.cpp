// SPDX-License-Identifier: MIT
#include <QApplication>

#include "editor/app.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELMORPE"));
    return vpe::editor::RunEditor(app);
}
