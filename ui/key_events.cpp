// SPDX-License-Identifier: MIT
#include "ui/key_events.h"

#include <QKeyEvent>

#include "core/scan_codes.h"
#include "core/windows_scan_codes.h"

namespace vpe {
namespace {

// Linux input event codes of the three mouse buttons the key table has.
constexpr int kButtonLeft = 0x110;
constexpr int kButtonRight = 0x111;
constexpr int kButtonMiddle = 0x112;

}  // namespace

std::optional<int> KeyCodeOfKeyEvent(const QKeyEvent& event)
{
    const auto scanCode = static_cast<int>(event.nativeScanCode());
#ifdef Q_OS_WIN
    // The make code, with 0x100 for an extended key.
    return KeyCodeForWindowsScanCode(scanCode);
#else
    // Events made up by a program carry no scan code.
    if (scanCode <= kXkbKeycodeOffset)
        return std::nullopt;
    return KeyCodeForEvdev(scanCode - kXkbKeycodeOffset);
#endif
}

std::optional<int> KeyCodeOfMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return KeyCodeForEvdev(kButtonLeft);
    case Qt::MiddleButton:
        return KeyCodeForEvdev(kButtonMiddle);
    case Qt::RightButton:
        return KeyCodeForEvdev(kButtonRight);
    default:
        return std::nullopt;
    }
}

}  // namespace vpe
