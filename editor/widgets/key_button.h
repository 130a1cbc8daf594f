// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <cstdint>

namespace vpe::editor {

// A key button (SKey, Rkey): its caption is the key's long name and its Tag the KeyCode
// in decimal; an empty Tag counts as 0.
class KeyButton final : public QPushButton {
    Q_OBJECT
public:
    explicit KeyButton(QWidget* parent = nullptr);

    const QString& Tag() const { return tag_; }
    std::uint8_t KeyCode() const;

    // Caption KeyName(code), Tag the code ("0" for "Not Used").
    void SetKey(int code);
    // Caption "Not Used", empty Tag.
    void Reset();

private:
    QString tag_;
};

}  // namespace vpe::editor
