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
# The kernel comes from the linux-image-amd64 package (apt-get download; no root needed),
# unpacked into ${VELMORPE_LAB_CACHE:-~/.cache/velmorpe/kernel}: the uncompressed image, which
# boots fastest, and the few modules the guest loads. The kernel found there is used from then
# on; delete the folder to fetch Debian's current one. --guest is the guest's own init (after
# switch_root) and refuses to run anywhere else.
set -euo pipefail

skip=77
script="$(readlink -f "$0")"
cache="${VELMORPE_LAB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmorpe/kernel}"
# What the guest loads, dependencies found from the modules themselves.
modules=(virtio_pci 9pnet_virtio 9p uhid hid-generic usbhid vhci-hcd)

say() { echo "kernel-lab: $*" >&2; }

# ---- Guest side: the init of the guest once the host's root is its root.
if [ "${1:-}" = "--guest" ]; then
  [ "$$" = 1 ] || { say "--guest is the guest's init, not for this machine"; exit 2; }
  job=/run/velmorpe-lab-job
  # shellcheck disable=SC1090
  . "$job"   # sets: workdir, timeout, udev, wine_prefix, command (an array)
  # The guest's /tmp is its own; a build that lives under this machine's /tmp (a clone made
  # there, say) stays in sight at its path, read-only like the rest.
  kept=()
  for path in "$workdir" "${command[0]}"; do
    case "$path" in
      /tmp/?*) rest=${path#/tmp/}; top=/tmp/${rest%%/*}
               [[ " ${kept[*]} " == *" $top "* ]] || kept+=("$top") ;;
    esac
  done
  for index in "${!kept[@]}"; do
    mkdir -p "/run/kept$index" && mount --bind "${kept[$index]}" "/run/kept$index"
  done
  mount -t tmpfs -o mode=1777 tmp /tmp
  for index in "${!kept[@]}"; do
    mkdir -p "${kept[$index]}" && mount --move "/run/kept$index" "${kept[$index]}"
  done
  mount -t tmpfs -o mode=1777 shm /dev/shm 2>/dev/null || { mkdir -p /dev/shm && mount -t tmpfs -o mode=1777 shm /dev/shm; }
  mkdir -p /run/user/0 && chmod 700 /run/user/0
  export HOME=/tmp TMPDIR=/tmp XDG_RUNTIME_DIR=/run/user/0 PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
  if [ -n "$wine_prefix" ]; then
    cp -a "$wine_prefix" /tmp/wineprefix
    export WINEPREFIX=/tmp/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  fi
  if [ "$udev" = 1 ]; then
    /lib/systemd/systemd-udevd --daemon
    udevadm trigger --action=add >/dev/null 2>&1
    udevadm settle --timeout=30
  fi
  cd "$workdir" 2>/dev/null || cd /tmp
  status=0
  timeout --kill-after=5 "$timeout" "${command[@]}" </dev/null || status=$?
  sync
  echo "velmorpe-lab: exit status $status"
  echo o > /proc/sysrq-trigger
  while :; do :; done   # until the power goes; the host's files may be gone already
fi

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
module_file() { find "$1" -name "$2.ko" -o -name "$(echo "$2" | tr _- -_).ko" | head -n 1; }

# Prints the modules needed for "$@" in an order that loads: each after what it depends on.
load_order() {
  local root="$1"; shift
  local -A seen=()
  visit() {
    local name="$1" file deps dep
    [ -n "${seen[$name]:-}" ] && return 0
    seen[$name]=1
    file="$(module_file "$root" "$name")"
    [ -n "$file" ] || { say "module $name is not in the kernel package"; return 1; }
    deps="$(tr '\0' '\n' < "$file" | sed -n 's/^depends=//p' | head -n 1)"
    for dep in ${deps//,/ }; do visit "$dep"; done
    echo "$file"
  }
  for m in "$@"; do visit "$m"; done
}

# In a subshell of its own, so that its work folder goes whatever happens.
fetch_kernel() (
  command -v apt-get >/dev/null || { say "apt-get is missing: cannot fetch the kernel"; exit 1; }
  work="$(mktemp -d "$cache/fetch.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  download() {
    (cd "$work" && timeout 600 apt-get download -q "$1" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2) || true
    ls "$work/$1"_*.deb 2>/dev/null | head -n 1
  }
  say "fetching Debian's kernel (linux-image-amd64) into $cache"
  meta="$(download linux-image-amd64)"
  [ -n "$meta" ] || { say "apt-get download linux-image-amd64 failed"; exit 1; }
  package="$(dpkg-deb -f "$meta" Depends | tr ',|' '\n\n' | sed -n 's/^ *\(linux-image-[0-9][^ ]*\).*/\1/p' | head -n 1)"
  [ -n "$package" ] || { say "linux-image-amd64 names no kernel package"; exit 1; }
  version="${package#linux-image-}"
  deb="$(download "$package")"
  [ -n "$deb" ] || { say "apt-get download $package failed"; exit 1; }
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$work" --wildcards "./boot/vmlinuz-*" "./lib/modules/*/kernel/*"
  image="$work/boot/vmlinuz-$version"
  unpacked="$work/unpacked"
  mkdir -p "$unpacked/modules"
  # The image is a compressed kernel behind a small decompressor; the guest boots faster
  # from the kernel itself (an ELF file that QEMU starts directly).
  offset="$(LC_ALL=C grep -abo -m 1 $'\xfd7zXZ\x00' "$image" | head -n 1 | cut -d: -f1)"
  [ -n "$offset" ] || { say "$image is not xz-compressed as expected"; exit 1; }
  tail -c +"$((offset + 1))" "$image" | xz -dc > "$unpacked/vmlinux" 2>/dev/null || true
  [ "$(head -c 4 "$unpacked/vmlinux" | od -An -c | tr -d ' ')" = '177ELF' ] \
    || { say "could not uncompress $image"; exit 1; }
  order="$(load_order "$work/lib/modules/$version/kernel" "${modules[@]}")"
  for file in $order; do
    cp "$file" "$unpacked/modules/"
    basename "$file" >> "$unpacked/modules/order"
  done
  rm -rf "${cache:?}/$version"
  mv "$unpacked" "$cache/$version"
  say "kernel $version ready"
)

kernel_dir() {
  local dir
  dir="$(ls -d "$cache"/*/vmlinux 2>/dev/null | sort -V | tail -n 1)"
  [ -n "$dir" ] && dirname "$dir"
}

mkdir -p "$cache"
kernel="$(
  exec 9>"$cache/.lock"
  flock 9   # one fetch at a time; the others wait for it and use its kernel
  kernel_dir || { fetch_kernel >&2 && kernel_dir; } || true
)"
if [ -z "$kernel" ]; then
  say "skipped: Debian's kernel could not be fetched"
  exit $skip
fi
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
cat > "$root/init" <<EOF
#!/bin/busybox sh
b=/bin/busybox
\$b mount -t proc proc /proc
\$b mount -t sysfs sys /sys
\$b mount -t devtmpfs dev /dev
for m in \$(\$b cat /modules/order); do \$b insmod /modules/\$m || echo "kernel-lab: insmod \$m failed"; done
\$b mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=512000 hostroot /newroot \
  || { echo "kernel-lab: cannot mount the host's root"; \$b poweroff -f; }
\$b mount -t tmpfs -o mode=755 run /newroot/run
\$b cp /job /newroot/run/velmorpe-lab-job
for d in dev proc sys; do \$b mount --move /\$d /newroot/\$d; done
exec \$b switch_root /newroot /bin/bash $(printf '%q' "$script") --guest
EOF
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
