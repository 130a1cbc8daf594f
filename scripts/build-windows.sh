#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs (VELMORPE.exe, velmorpe.dll, LoadVPE.exe, velmorpe-tool.exe,
# velmorpe-sim.exe) with MinGW-w64 into build/windows, the editor against the static Qt that
# scripts/build-qt-windows.sh builds (or finds built), and packs them into a zip and an
# installer there. With --test, also runs the Windows test programs under wine against
# simulated boards. Extra arguments go to cmake. VELMORPE_WINDOWS_EDITOR=0 builds and tests the
# console programs alone, without Qt, in build/windows-console.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=0
if [ "${1:-}" = "--test" ]; then run_tests=1; shift; fi
build=build/windows

if [ "${VELMORPE_WINDOWS_EDITOR:-1}" = 0 ]; then
  # The console programs alone: no Qt for Windows to build (about 20 minutes from cold on a
  # quiet 2-core machine), in a build folder of their own.
  build=build/windows-console
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-w64.cmake" -DVELMORPE_BUILD_GUI=OFF)
else
  qt="$(scripts/build-qt-windows.sh | tail -n 1)"
  # Qt's own toolchain file finds Qt for Windows and the host's Qt tools, then loads ours.
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
             -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-w64.cmake")
fi
cmake -S . -B "$build" -G Ninja -Wno-dev "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORPE_WERROR=ON -DVELMORPE_BUILD_TESTS=$([ $run_tests = 1 ] && echo ON || echo OFF) \
  "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The library hands out the calls of velmorpe.h and nothing else; nothing but Windows' own
# DLLs may be needed beside the programs.
exports="$(x86_64-w64-mingw32-objdump -p "$build/bin/velmorpe.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^\t\[ *[0-9]+\]/ {print $NF}' | sort | tr '\n' ' ')"
expected="$(sed -n 's/^VELMORPE_API[^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' device/include/velmorpe/velmorpe.h |
  sort | tr '\n' ' ')"
if [ "$exports" != "$expected" ]; then
  echo "velmorpe.dll exports: $exports (expected the calls of velmorpe.h only: $expected)" >&2
  exit 1
fi
for binary in "$build"/bin/*.exe "$build/bin/velmorpe.dll"; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ {print tolower($3)}'); do
    # The console programs need the first line; the editor's static Qt also the others, all
    # part of Windows 10 and later.
    case "$dll" in
      kernel32.dll | user32.dll | advapi32.dll | msvcrt.dll | setupapi.dll | hid.dll | velmorpe.dll | \
      api-ms-win-crt-*.dll | ws2_32.dll | shell32.dll | ole32.dll | \
      api-ms-win-core-*.dll | authz.dll | comdlg32.dll | d3d9.dll | d3d11.dll | dwmapi.dll | dwrite.dll | \
      dxgi.dll | gdi32.dll | imm32.dll | mpr.dll | netapi32.dll | oleaut32.dll | shcore.dll | shlwapi.dll | \
      userenv.dll | uxtheme.dll | version.dll | winmm.dll | wtsapi32.dll) ;;
      *) echo "$(basename "$binary") needs $dll, which Windows does not ship" >&2; exit 1 ;;
    esac
  done
done

(cd "$build" && cpack -G ZIP >/dev/null)
version="$(sed -n 's/^project(velmorpe VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
echo "Windows zip: $build/velmorpe-$version-windows-x64.zip"
[ ! -f "$build/VELMOR-PE-Setup-$version.exe" ] || echo "Windows installer: $build/VELMOR-PE-Setup-$version.exe"

if [ $run_tests = 1 ]; then
  wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
  server="$(dirname "$(readlink -f "$wine")")/wineserver"
  [ -x "$server" ] || server=wineserver
  # A wine setup of our own, made once under the build folder; nothing of the user's.
  export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Made once, and brought up to date with this wine before any test starts: a wine that finds
  # the setup older than itself updates it from the first programs it starts, while the tests
  # beside them start theirs.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
  else
    "$wine" wineboot -u >/dev/null 2>&1
  fi
  "$server" -w  # its setup finished
  # One server and wine's own services for every test program, up until the tests are done:
  # started cold, they take seconds, and listing a program's tests allows only five.
  "$server" -p || true
  trap '"$server" -k 2>/dev/null || true' EXIT
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fi
