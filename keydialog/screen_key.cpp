// SPDX-License-Identifier: MIT
#include "keydialog/screen_key.h"

#include <QMouseEvent>
#include <QPointer>

namespace vpe {

ScreenKey::ScreenKey(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // An auto-default key would become the dialog's default button and answer Enter.
    setAutoDefault(false);
}

void ScreenKey::mousePressEvent(QMouseEvent* event)
{
    emit mousePressing();
    QPushButton::mousePressEvent(event);
}

void ScreenKey::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleasing(event->globalPosition());
    const QPointer<ScreenKey> alive(this);
    QPushButton::mouseReleaseEvent(event);
    if (alive) {
        emit mouseReleased();
    }
}

}  // namespace vpe
