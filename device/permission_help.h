// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vpe {

// What velmorpe-tool and the editor say when a board is plugged in but this user may not
// open it: the udev rule and how to install it, as the README gives them. Lines are joined by
// '\n', with none after the last.
std::string NoPermissionHelp();

}  // namespace vpe
