// SPDX-License-Identifier: MIT
#include "editor/app/window_placement.h"

#include <QEvent>
#include <QWidget>

#include "editor/document/editor_settings.h"

namespace vpe::editor {

WindowPlacement::WindowPlacement(QWidget& window, EditorSettings& settings)
    : QObject(&window), window_(window), settings_(settings)
{
    window_.installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden by a close that went ahead: a close the save prompt cancelled leaves it shown.
    if (watched == &window_ && event->type() == QEvent::Hide && !event->spontaneous())
        settings_.SetWindowGeometry(window_.saveGeometry());
    return QObject::eventFilter(watched, event);
}

bool RestoreWindowPlacement(QWidget& window, const EditorSettings& settings)
{
    const QByteArray geometry = settings.WindowGeometry();
    return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

}  // namespace vpe::editor
