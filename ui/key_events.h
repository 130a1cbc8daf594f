// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>
#include <optional>

class QKeyEvent;

namespace vpe {

// The KeyCode of the key that was pressed, by where it sits on the keyboard (its scan code),
// whatever the keyboard layout calls it; nothing for keys the key table lacks.
std::optional<int> KeyCodeOfKeyEvent(const QKeyEvent& event);

// The KeyCode of the left, middle or right mouse button; nothing for any other button.
std::optional<int> KeyCodeOfMouseButton(Qt::MouseButton button);

}  // namespace vpe
