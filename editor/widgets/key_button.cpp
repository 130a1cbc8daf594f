// SPDX-License-Identifier: MIT
#include "editor/widgets/key_button.h"

#include "core/key_codes.h"
#include "ui/fonts.h"

namespace vpe::editor {

KeyButton::KeyButton(QWidget* parent) : QPushButton(parent)
{
    setFont(WindowFont());
    Reset();
}

std::uint8_t KeyButton::KeyCode() const { return static_cast<std::uint8_t>(tag_.toUInt()); }

void KeyButton::SetKey(int code)
{
    const std::string_view name = vpe::KeyName(code);
    setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    tag_ = QString::number(code);
}

void KeyButton::Reset()
{
    setText(QStringLiteral("Not Used"));
    tag_.clear();
}

}  // namespace vpe::editor
