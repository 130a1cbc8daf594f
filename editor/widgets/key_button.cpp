// SPDX-License-Identifier: MIT
#include "editor/widgets/key_button.h"

#include <QKeyEvent>

#include "core/key_codes.h"
#include "ui/fonts.h"

namespace vpe::editor {

KeyButton::KeyButton(QWidget* parent) : QPushButton(parent)
{
    setFont(WindowFont());
    SetKey(0);
}

void KeyButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void KeyButton::SetKey(int code)
{
    const std::string_view name = vpe::KeyName(code);
    setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    code_ = static_cast<std::uint8_t>(code);
}

}  // namespace vpe::editor
