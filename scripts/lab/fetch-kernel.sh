#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the folder of the kernel lab's kernel: the newest one unpacked in
# ${VELMORPE_LAB_CACHE:-~/.cache/velmorpe/kernel}, or Debian's current one fetched there now.
# Exit status 1 (and why, on standard error) when there is none and none can be fetched.
#
# The kernel comes from the linux-image-amd64 package (apt-get download; no root needed): the
# uncompressed image, which boots fastest, and the few modules the guest loads, in an order that
# loads. Delete the folder to fetch Debian's current one.
set -euo pipefail
cache="${VELMORPE_LAB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmorpe/kernel}"
# What the guest loads, dependencies found from the modules themselves.
modules=(virtio_pci 9pnet_virtio 9p uhid hid-generic usbhid vhci-hcd)

say() { echo "kernel-lab: $*" >&2; }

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
[ -n "$kernel" ] || exit 1
echo "$kernel"
