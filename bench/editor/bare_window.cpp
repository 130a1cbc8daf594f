// SPDX-License-Identifier: MIT
// The yardstick: a bare Qt Widgets window, maximized, shown and painted once. With --text it
// shows one line of text, and so loads a font as any window with text must (fontconfig's set-up
// and the first font), which the bare window never does.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

#include "first_paint.h"

int main(int argc, char** argv)
{
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    FirstPaint watch(QStringLiteral("bare"));
    QWidget window;
    window.setObjectName(QStringLiteral("bare"));
    window.setWindowTitle(QStringLiteral("bare"));
    if (withText)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("One line of text, as a window shows it.")));
    window.showMaximized();
    return QApplication::exec();
}
