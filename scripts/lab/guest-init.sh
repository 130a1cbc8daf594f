#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The kernel lab guest's init once this machine's root is its root (scripts/kernel-lab.sh puts
# it there): its own /tmp, /dev/shm and /run, udev and a wine prefix when asked, then the job's
# program under a time-out; prints the program's exit status for the runner and powers off.
set -euo pipefail
say() { echo "kernel-lab: $*" >&2; }
[ "$$" = 1 ] || { say "this is the kernel lab guest's init, not for this machine"; exit 2; }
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
