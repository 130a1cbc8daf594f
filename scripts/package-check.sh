#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured build, installs it (for real when run as root,
# as on CI; otherwise into a scratch root) and loads a sample file into a simulated board with
# the installed LoadVPE.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build/release}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb="$(ls "$work"/pkg/velmorpe_*.deb)"
echo "package: $(basename "$deb")"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
for path in ./usr/bin/VELMORPE ./usr/bin/LoadVPE ./usr/bin/velmorpe-sim ./usr/bin/velmorpe-tool ./usr/include/velmorpe/velmorpe.h \
            ./usr/share/applications/velmorpe.desktop ./usr/share/mime/packages/velmorpe.xml \
            ./usr/share/man/man1/LoadVPE.1 ./usr/share/man/man1/VELMORPE.1 ./usr/share/man/man1/velmorpe-sim.1; do
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "$path" || { echo "missing from package: $path" >&2; exit 1; }
done
dpkg-deb -c "$deb" | awk '{print $6}' | grep -q 'udev/rules.d/60-velmorpe.rules$' \
  || { echo "missing from package: the udev rule" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  root=""
  cleanup_pkg() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq velmorpe >/dev/null || true; }
  trap 'cleanup_pkg; rm -rf "$work"' EXIT
else
  root="$work/root"
  dpkg-deb -x "$deb" "$root"
  export LD_LIBRARY_PATH="$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu):$root/usr/lib"
fi

boards="$work/boards"
"$root/usr/bin/velmorpe-sim" init "$boards" --units 1 >/dev/null
out="$(VELMORPE_SIMULATOR="$boards" "$root/usr/bin/LoadVPE" samples/arcade-2player.VPE 2>&1)"
[ "$out" = "$(printf '\nVELMORPE programmed successfully')" ] || { echo "installed LoadVPE said: $out" >&2; exit 1; }
[ "$(grep -c '^02 81 00' "$boards/unit1.log")" -eq 94 ] || { echo "board did not receive 94 reports" >&2; exit 1; }
echo "installed package: LoadVPE programmed a simulated board"
