// SPDX-License-Identifier: MIT
#include "editor/views/paint_hold.h"

#include <QEvent>
#include <QWidget>

namespace vpe::editor {

PaintHold::PaintHold(QWidget& held, int frameMs) : QObject(&held), held_(held)
{
    frame_.setSingleShot(true);
    frame_.setInterval(frameMs);
    connect(&frame_, &QTimer::timeout, this, &PaintHold::PaintAgain);
    held_.window()->installEventFilter(this);
}

void PaintHold::Hold()
{
    untilActive_ = false;
    if (Holding())
        return;
    held_.setUpdatesEnabled(false);
    frame_.start();
}

void PaintHold::HoldUntilActive()
{
    if (held_.isActiveWindow()) {
        PaintAgain();
        return;
    }
    if (!Holding()) {
        held_.setUpdatesEnabled(false);
        frame_.start();
    }
    untilActive_ = true;
}

void PaintHold::PaintAgain()
{
    untilActive_ = false;
    frame_.stop();
    // Repaints the whole widget once, whatever changed while it was held.
    held_.setUpdatesEnabled(true);
}

bool PaintHold::eventFilter(QObject* watched, QEvent* event)
{
    // Before the window's children hear of it: their own repaints join this one.
    if (untilActive_ && watched == held_.window() && event->type() == QEvent::WindowActivate)
        PaintAgain();
    return QObject::eventFilter(watched, event);
}

}  // namespace vpe::editor
