// SPDX-License-Identifier: MIT
#include "device/permission_help.h"

namespace vpe {

std::string NoPermissionHelp()
{
#ifdef _WIN32
    return "A VELMOR-PE board is plugged in, but Windows does not let this user open it.";
#else
    return "A VELMOR-PE board is plugged in, but this user may not open it.\n"
           "The udev rule 60-velmorpe.rules lets the user at the computer use it; the Debian\n"
           "package and cmake --install install it. To install it from a build folder:\n"
           "\n"
           "  sudo cp build/release/device/lib/60-velmorpe.rules /lib/udev/rules.d/\n"
           "  sudo udevadm control --reload-rules && sudo udevadm trigger\n"
           "\n"
           "Then unplug the board and plug it in again.";
#endif
}

}  // namespace vpe
