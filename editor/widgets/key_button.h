// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <cstdint>

namespace vpe::editor {

// A grid row's key button: shows the long name of the KeyCode it holds ("Not Used" for 0).
class KeyButton final : public QPushButton {
    Q_OBJECT
public:
    explicit KeyButton(QWidget* parent = nullptr);

    std::uint8_t KeyCode() const { return code_; }
    void SetKey(int code);

protected:
    // Enter and Return press the button as Space does, outside dialogs too.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::uint8_t code_ = 0;
};

}  // namespace vpe::editor
