// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "core/config_image.h"
#include "device/hid_library.h"

namespace vpe {

// Exit codes of the loader.
inline constexpr int kExitProgrammed = 0;
inline constexpr int kExitNoBoardOrSyntax = 1;
inline constexpr int kExitIoError = 2;
inline constexpr int kExitCannotOpen = 3;
inline constexpr int kExitBadFormat = 11;

// The loader's own write: 94 register reports to `unit`, no progress, no closing report.
DeviceResult ProgramDevice(HidLibrary& lib, std::int32_t productId, const ConfigImage& image, int unit = 1);

// Whole run of the loader on argv; everything it prints goes to `out`. Returns the exit code.
int RunLoader(int argc, const char* const* argv, HidLibrary& lib, std::string& out);

}  // namespace vpe
