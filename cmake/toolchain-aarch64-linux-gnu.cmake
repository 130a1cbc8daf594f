# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit ARM Linux (Raspberry Pi OS arm64) with Debian's cross compiler and the
# arm64 libraries installed side by side with the build machine's (Debian multiarch): no sysroot,
# the arm64 libraries live in /usr/lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and CMake packages of the target only; programs (Qt's moc, rcc, uic) are the
# build machine's own, which Debian ships architecture-independent paths for.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt's build tools run on the build machine.
set(QT_HOST_PATH /usr CACHE PATH "Qt installation whose tools run on the build machine")

# Test programs and test discovery run the arm64 programs under user-mode QEMU. The arm64 loader
# and C library come from the multiarch libc6:arm64, so no library prefix is needed.
find_program(VELMORPE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(VELMORPE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORPE_QEMU_AARCH64})
endif()
