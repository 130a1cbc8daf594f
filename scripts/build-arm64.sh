#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the programs, the board library and the editor for arm64 (64-bit Raspberry Pi OS
# and other Debian-based arm64 systems) into build/arm64 and makes velmorpe_<version>_arm64.deb in
# build/arm64/package. With --test it then runs, under user-mode QEMU: the non-GUI test programs,
# the packaged LoadVPE loading a sample into a simulated board, and a start of the packaged editor
# against a simulated board. Other arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=false
cmake_args=()
for arg in "$@"; do
  case "$arg" in
    --test) run_tests=true ;;
    *) cmake_args+=("$arg") ;;
  esac
done

scripts/install-deps.sh --arm64
build="$PWD/build/arm64"
multiarch=aarch64-linux-gnu
qemu="$(command -v qemu-aarch64-static)"

# The toolchain is read when the build folder is first configured.
[ -f "$build/CMakeCache.txt" ] || cmake_args=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake "${cmake_args[@]}")
cmake -S . -B "$build" -G Ninja -Wno-dev -DVELMORPE_WERROR=ON -DVELMORPE_BUILD_BENCH=OFF "${cmake_args[@]}" >/dev/null
# Everything that is installed, and the non-GUI tests; the GUI suite runs in the native builds.
targets=()
for dir in core device loader tool keydialog about editor tests/core tests/device tests/link tests/loader tests/tool; do
  [ -f "$dir/CMakeLists.txt" ] && targets+=("$dir/all")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

rm -rf "$build/package"
# dpkg-shlibdeps reads the dependencies from the arm64 libraries' own package data.
(cd "$build" && DEB_HOST_ARCH=arm64 DEB_HOST_MULTIARCH="$multiarch" cpack -G DEB -B "$build/package" >/dev/null)
deb="$(ls "$build"/package/velmorpe_*_arm64.deb)"
echo "package: $deb"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
$run_tests || exit 0

export QT_QPA_PLATFORM=offscreen
for dir in core device link loader tool; do
  [ -d "$build/tests/$dir" ] || continue
  echo "-- arm64 $dir tests under QEMU"
  ctest --test-dir "$build/tests/$dir" --output-on-failure -j "$(nproc)"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in VELMORPE LoadVPE velmorpe-sim velmorpe-tool; do
  file -L "$root/usr/bin/$program" | grep -q 'ARM aarch64' || { echo "not an arm64 program: $program" >&2; exit 1; }
done
# The package's dependencies are arm64 packages that exist (apt resolves them without installing).
apt-get install -s -qq "$deb" >/dev/null || { echo "the package's dependencies cannot be met on arm64" >&2; exit 1; }

# The packaged programs find the packaged board library; the arm64 system libraries are multiarch.
arm64() { LD_LIBRARY_PATH="$root/usr/lib/$multiarch:$root/usr/lib" "$qemu" "$@"; }
boards="$work/boards"
arm64 "$root/usr/bin/velmorpe-sim" init "$boards" --units 1 >/dev/null
out="$(VELMORPE_SIMULATOR="$boards" arm64 "$root/usr/bin/LoadVPE" samples/arcade-2player.VPE 2>&1)"
[ "$out" = "$(printf '\nVELMORPE programmed successfully')" ] || { echo "arm64 LoadVPE said: $out" >&2; exit 1; }
[ "$(grep -c '^02 81 00' "$boards/unit1.log")" -eq 94 ] || { echo "board did not receive 94 reports" >&2; exit 1; }
echo "arm64 package: LoadVPE programmed a simulated board"

: >"$boards/unit1.log"
status=0
VELMORPE_SIMULATOR="$boards" VELMORPE_QUIT_ON_START=1 LD_LIBRARY_PATH="$root/usr/lib/$multiarch:$root/usr/lib" \
  timeout 300 "$qemu" "$root/usr/bin/VELMORPE" >"$work/editor.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "arm64 editor ended with status $status:" >&2; cat "$work/editor.out" >&2; exit 1; }
[ "$(cat "$boards/unit1.log")" = "$(printf 'open\nclose')" ] \
  || { echo "arm64 editor did not open and close unit 1:" >&2; cat "$boards/unit1.log" >&2; exit 1; }
echo "arm64 package: the editor started against a simulated board and ended"
