// SPDX-License-Identifier: MIT
#include "keydialog/key_button.h"

#include <QPointer>

KeyButton::KeyButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // An auto-default key would become the dialog's default button and answer Enter.
    setAutoDefault(false);
}

void KeyButton::mousePressEvent(QMouseEvent* event)
{
    emit mousePressing();
    QPushButton::mousePressEvent(event);
}

void KeyButton::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleasing();
    const QPointer<KeyButton> alive(this);
    QPushButton::mouseReleaseEvent(event);
    if (alive) {
        emit mouseReleased();
    }
}
