// SPDX-License-Identifier: MIT
#include "editor/widgets/key_button.h"

#include "core/key_codes.h"
#include "ui/fonts.h"

namespace vpe::editor {

KeyButton::KeyButton(QWidget* parent) : QPushButton(parent)
{
    setFont(WindowFont());
    SetKey(0);
}

void KeyButton::SetKey(int code)
{
    const std::string_view name = vpe::KeyName(code);
    setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    code_ = static_cast<std::uint8_t>(code);
}

}  // namespace vpe::editor
