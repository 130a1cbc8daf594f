#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that building, testing and running need.
# --windows adds the MinGW-w64 cross compiler, wine, NSIS and what the build of Qt for Windows
# (scripts/build-qt-windows.sh) and the icon need, for scripts/build-windows.sh.
# --arm64 adds what cross-building for arm64 and running the results under QEMU need.
# --kernel-lab adds what scripts/kernel-lab.sh needs to boot Debian's kernel under QEMU with
# the emulated boards: QEMU, a static busybox for the guest's first init, and systemd-udevd
# (the guest runs this machine's own programs); the kernel itself it fetches with apt-get download.
set -euo pipefail

arm64=false
windows=false
kernel_lab=false
for arg in "$@"; do
  case "$arg" in
    --arm64) arm64=true ;;
    --windows) windows=true ;;
    --kernel-lab) kernel_lab=true ;;
    *) echo "usage: $0 [--arm64] [--windows] [--kernel-lab]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libhidapi-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick fonts-dejavu-core fonts-liberation
  hyperfine dpkg-dev file clang-tidy clang-format poppler-utils xdotool
  desktop-file-utils dbus dbus-daemon at-spi2-core python3-pyatspi openbox locales
  ansible-core
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if $arm64; then
  # The arm64 libraries install beside the build machine's own (Debian multiarch); Qt's moc, rcc
  # and uic come from the amd64 packages above.
  packages+=(
    crossbuild-essential-arm64 qemu-user-static
    qt6-base-dev:arm64 qt6-svg-dev:arm64 libhidapi-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
  )
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture"
    $sudo dpkg --add-architecture arm64
  fi
fi

if $windows; then
  packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine64 nsis librsvg2-bin
             qt6-base-dev-tools perl xz-utils)
fi

if $kernel_lab; then
  packages+=(qemu-system-x86 busybox-static udev xz-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=false
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  updated=true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The kernel lab downloads the kernel package with apt-get, which needs the package lists.
if $kernel_lab && ! $updated && ! apt-cache show linux-image-amd64 >/dev/null 2>&1; then
  $sudo apt-get update -qq
fi
# The core tests read names under a Turkish locale too, where <cctype>'s "I" is no capital "i".
if ! locale -a 2>/dev/null | grep -qix 'tr_TR.utf-\?8'; then
  echo "Building the locale tr_TR.UTF-8"
  $sudo localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
