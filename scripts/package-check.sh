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
            ./usr/share/man/man1/LoadVPE.1 ./usr/share/man/man1/VELMORPE.1 ./usr/share/man/man1/velmorpe-sim.1 \
            ./usr/share/velmorpe/integrations/velmorpe-hook.sh \
            ./usr/share/velmorpe/integrations/retropie/runcommand-onstart.sh \
            ./usr/share/velmorpe/integrations/retropie/runcommand-onend.sh \
            ./usr/share/velmorpe/integrations/batocera/velmorpe.sh \
            ./usr/share/velmorpe/integrations/ansible/library/velmorpe_board.py; do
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

# The installed RetroPie hook, linked where RetroPie looks, applies the default profile; a
# second start finds the board already holding it and writes nothing.
mkdir -p "$work/profiles" "$work/retropie"
cp samples/arcade-2player.VPE "$work/profiles/default.VPE"
ln -s "$root/usr/share/velmorpe/integrations/retropie/runcommand-onstart.sh" "$work/retropie/runcommand-onstart.sh"
"$root/usr/bin/velmorpe-sim" init "$boards" --units 1 --force >/dev/null
rm -f "$boards/unit1.log"
for start in first second; do
  VELMORPE_SIMULATOR="$boards" VELMORPE_PROFILES="$work/profiles" VELMORPE_TOOL="$root/usr/bin/velmorpe-tool" \
    XDG_STATE_HOME="$work/state" sh "$work/retropie/runcommand-onstart.sh" mame lr-mame /roms/sf2.zip cmd \
    || { echo "installed hook exited with $?" >&2; exit 1; }
done
[ ! -e "$work/state/velmorpe/hooks.log" ] || { echo "installed hook failed: $(cat "$work/state/velmorpe/hooks.log")" >&2; exit 1; }
VELMORPE_SIMULATOR="$boards" "$root/usr/bin/velmorpe-tool" diff board samples/arcade-2player.VPE >/dev/null \
  || { echo "installed hook: the board does not hold the profile" >&2; exit 1; }
[ "$(grep -c '^02 81 00 fe' "$boards/unit1.log")" -eq 1 ] || { echo "installed hook: not one closing report" >&2; exit 1; }
echo "installed package: the RetroPie hook applied a profile once"
