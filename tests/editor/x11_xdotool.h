// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>
#include <QStandardPaths>
#include <QString>

namespace vpe::editor {

// What a test that presses through a real X server lacks here ("" when nothing); `xdotool`
// receives the program's path.
inline QString MissingForX11Presses(QString& xdotool)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("needs an X server (QT_QPA_PLATFORM=xcb and DISPLAY)");
    xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return xdotool.isEmpty() ? QStringLiteral("needs xdotool") : QString();
}

}  // namespace vpe::editor
