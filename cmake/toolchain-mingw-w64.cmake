# SPDX-License-Identifier: MIT
# Windows x86-64 programs from Debian's MinGW-w64 cross compiler (posix thread model, for
# std::thread and std::mutex). Test programs run under wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORPE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORPE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORPE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORPE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORPE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run from a plain folder: the C and C++ runtimes and winpthread go inside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(VELMORPE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VELMORPE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORPE_WINE})
endif()
