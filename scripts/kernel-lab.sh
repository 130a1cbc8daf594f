#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one program inside a QEMU guest booted with Debian's own kernel, so that boards
# emulated through /dev/uhid or USB/IP meet the kernel's real HID core, usbhid, hidraw and
# (with --udev) udev. The guest sees this machine's root file system read-only over 9p, so
# the program and everything it needs are the build's own files; /tmp, /run and /dev are its
# own. No network, one CPU, TCG (no KVM), hard time-outs.
#
#   scripts/kernel-lab.sh [--udev] [--wine] [--timeout SECONDS] [--] PROGRAM [ARGUMENTS...]
#   scripts/kernel-lab.sh --fetch        only fetch and unpack the kernel
#
# With --wine the guest can run Windows programs under wine: a wine prefix made once on this
# machine (wineboot -i, kept beside the kernel) is copied into the guest's /tmp, where
# wineserver needs to write, and WINEPREFIX names it.
#
# Exit status: the program's own; 77 when QEMU or the kernel cannot be had (nothing ran);
# 124 when the guest ran out of time; 125 when the guest ended without telling the status.
#
# The kernel is Debian's (scripts/lab/fetch-kernel.sh fetches and keeps it); the guest boots
# into scripts/lab/first-init.sh, then, on this machine's root, scripts/lab/guest-init.sh.
set -euo pipefail

skip=77
lab="$(dirname "$(readlink -f "$0")")/lab"
cache="${VELMORPE_LAB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmorpe/kernel}"

say() { echo "kernel-lab: $*" >&2; }

fetch_only=false
udev=0
wine=0
timeout=300
while [ $# -gt 0 ]; do
  case "$1" in
    --fetch) fetch_only=true; shift ;;
    --udev) udev=1; shift ;;
    --wine) wine=1; shift ;;
    --timeout) timeout="$2"; shift 2 ;;
    --) shift; break ;;
    -*) say "unknown option $1"; exit 2 ;;
    *) break ;;
  esac
done
usage() { echo "usage: $0 [--udev] [--wine] [--timeout SECONDS] [--] PROGRAM [ARGUMENTS...] | $0 --fetch" >&2; exit 2; }
if ! $fetch_only; then
  [ $# -gt 0 ] || usage
  [[ "$timeout" =~ ^[0-9]+$ ]] && [ "$timeout" -ge 30 ] || { say "--timeout: '$timeout' is not a number of seconds (30 or more)"; exit 2; }
  # The guest sees this machine's files at the same paths.
  program="$(command -v "$1" || true)"
  [ -n "$program" ] && [ -x "$program" ] || { say "$1: no such program"; exit 2; }
  program="$(readlink -f "$program")"
fi

# ---- The kernel: the newest unpacked one, or fetched now.
kernel="$("$lab/fetch-kernel.sh")" || { say "skipped: Debian's kernel could not be fetched"; exit $skip; }
$fetch_only && { echo "$kernel"; exit 0; }

command -v qemu-system-x86_64 >/dev/null || { say "skipped: qemu-system-x86_64 is not installed"; exit $skip; }
busybox="$(command -v busybox || true)"
if [ -z "$busybox" ] || ! file -L "$busybox" 2>/dev/null | grep -q 'statically linked'; then
  say "skipped: a static busybox (package busybox-static) is needed for the guest's first init"
  exit $skip
fi
if [ "$udev" = 1 ] && [ ! -x /lib/systemd/systemd-udevd ]; then
  say "skipped: systemd-udevd (package udev) is not installed"
  exit $skip
fi
wine_prefix=""
cpu=(-cpu max)
memory=1024
if [ "$wine" = 1 ]; then
  [ -x /usr/lib/wine/wine64 ] || { say "skipped: wine64 (package wine64) is not installed"; exit $skip; }
  wine_prefix="$(dirname "$cache")/wine-lab-prefix"
  # Two switches in wine's HID bus driver. It tries SDL first and, without SDL's library, never
  # starts its udev bus, the one that reads the kernel's hidraw nodes. And wine 8 crashes that bus
  # on the first removal of an input device without a node (a board's keyboard has one), after
  # which it sees no board come or go: it watches hidraw alone.
  settings=('"Enable SDL"=dword:00000000' '"DisableInput"=dword:00000001')
  prefix_ready() {
    local setting
    [ -f "$wine_prefix/system.reg" ] || return 1
    for setting in "${settings[@]}"; do grep -qF "$setting" "$wine_prefix/system.reg" || return 1; done
  }
  if ! prefix_ready; then
    say "making the guest's wine prefix in $wine_prefix"
    (export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
     [ -f "$wine_prefix/system.reg" ] || /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
     for value in "Enable SDL=0" "DisableInput=1"; do
       /usr/lib/wine/wine64 reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v "${value%=*}" \
         /t REG_DWORD /d "${value#*=}" /f >/dev/null 2>&1
     done
     /usr/lib/wine/wineserver -w)
    prefix_ready || { say "skipped: wine could not make a prefix"; exit $skip; }
  fi
  # With -cpu max the guest kernel oopses under SMAP when wine returns to user mode.
  cpu=()
  memory=2048  # the prefix's copy lives in the guest's memory
fi

# ---- The guest's first init: busybox, the modules, and the job, in an uncompressed cpio.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/initramfs"
mkdir -p "$root"/{bin,dev,proc,sys,newroot,modules}
cp "$busybox" "$root/bin/busybox"
cp "$kernel"/modules/* "$root/modules/"
{
  printf 'workdir=%q\ntimeout=%q\nudev=%q\nwine_prefix=%q\ncommand=(' "$PWD" "$((timeout - 15))" "$udev" "$wine_prefix"
  printf '%q ' "$program" "${@:2}"
  printf ')\n'
} > "$root/job"
cp "$lab/first-init.sh" "$root/init"
echo "$lab/guest-init.sh" > "$root/guest-init"
chmod +x "$root/init"
(cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null) > "$work/initramfs.cpio"

# ---- The guest.
log="$work/console"
set +e
timeout --kill-after=10 "$timeout" qemu-system-x86_64 \
  -accel tcg "${cpu[@]}" -smp 1 -m "$memory" -nic none -no-reboot \
  -display none -monitor none -serial stdio \
  -kernel "$kernel/vmlinux" -initrd "$work/initramfs.cpio" \
  -append "console=ttyS0 quiet loglevel=1 panic=-1 mitigations=off" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  </dev/null 2>&1 | tr -d '\r' | tee "$log" | grep -av -e '\] sysrq: Power Off$' -e '\] reboot: Power down$'
qemu_status="${PIPESTATUS[0]}"
set -e
if [ "$qemu_status" = 124 ] || [ "$qemu_status" = 137 ]; then
  say "the guest ran out of time (${timeout} s)"
  exit 124
fi
line="$(grep -a '^velmorpe-lab: exit status ' "$log" | tail -n 1 || true)"
if [ -z "$line" ]; then
  say "the guest ended without telling the program's exit status (QEMU: $qemu_status)"
  exit 125
fi
exit "${line##* }"
