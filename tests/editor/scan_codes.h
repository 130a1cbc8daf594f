// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

namespace vpe::editor {

#ifdef Q_OS_WIN
// Native scan codes as Windows reports them: set 1, extended keys with 0x100 added.
inline constexpr quint32 kScanA = 0x1E;
inline constexpr quint32 kScanQ = 0x10;
inline constexpr quint32 kScanB = 0x30;
inline constexpr quint32 kScanTab = 0x0F;
inline constexpr quint32 kScanEscape = 0x01;
inline constexpr quint32 kScanEnter = 0x1C;
inline constexpr quint32 kScanSpace = 0x39;
inline constexpr quint32 kScanUp = 0x148;
inline constexpr quint32 kScanF13 = 0x64;
inline constexpr quint32 kScanF5 = 0x3F;
#else
// Native scan codes as the X server reports them: the key's evdev code plus 8.
inline constexpr quint32 kScanA = 30 + 8;
inline constexpr quint32 kScanQ = 16 + 8;
inline constexpr quint32 kScanB = 48 + 8;
inline constexpr quint32 kScanTab = 15 + 8;
inline constexpr quint32 kScanEscape = 1 + 8;
inline constexpr quint32 kScanEnter = 28 + 8;
inline constexpr quint32 kScanSpace = 57 + 8;
inline constexpr quint32 kScanUp = 103 + 8;
inline constexpr quint32 kScanF13 = 183 + 8;
inline constexpr quint32 kScanF5 = 63 + 8;
#endif

}  // namespace vpe::editor
