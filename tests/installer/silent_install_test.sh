#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer under wine: a silent install puts the programs under Program Files with
# a Start-menu entry and the file types; the installed LoadVPE programs a simulated board; a
# silent uninstall takes away what was installed and nothing else (a file of the user's in the
# folder, and what another program registered for .json, stay).
# Usage: silent_install_test.sh WINE SETUP.exe
set -euo pipefail
wine="$1" setup="$2"
export WINEDEBUG=-all

fail() { echo "FAIL: $*" >&2; exit 1; }
reg_value() {  # key, value name ("" for the default); prints the data or nothing
  local out
  if [ -z "$2" ]; then out="$("$wine" reg query "$1" /ve 2>/dev/null)" || return 0
  else out="$("$wine" reg query "$1" /v "$2" 2>/dev/null)" || return 0; fi
  printf '%s\n' "$out" | tr -d '\r' | awk -F '    ' 'NF >= 4 {print $4}'
}
reg_has() {  # key, value name
  "$wine" reg query "$1" /v "$2" >/dev/null 2>&1
}
key_exists() { "$wine" reg query "$1" >/dev/null 2>&1; }

classes='HKLM\Software\Classes'
drive_c="$(dirname "$("$wine" winepath -u 'C:\windows' 2>/dev/null | tr -d '\r')")"
folder="$drive_c/Program Files/VELMOR-PE"
menu_entry="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VELMOR-PE.lnk"
installed=(VELMORPE.exe velmorpe.dll LoadVPE.exe velmorpe-tool.exe velmorpe-sim.exe README.txt
           TEXT_FORMAT.md arcade-2player.VPE Uninstall.exe)

# What another program registered for .json before us.
"$wine" reg add "$classes\\.json" /ve /d jsonfile /f >/dev/null
"$wine" reg add "$classes\\.json\\OpenWithProgids" /v Other.Editor /d "" /f >/dev/null

"$wine" "$setup" /S </dev/null || fail "the installer ended with status $?"
for file in "${installed[@]}"; do
  [ -f "$folder/$file" ] || fail "not installed: $file"
done
[ -f "$menu_entry" ] || fail "no Start-menu entry"
[ "$(reg_value "$classes\\.VPE" "")" = VELMORPE.Configuration ] || fail ".VPE does not open in the editor"
command="$(reg_value "$classes\\VELMORPE.Configuration\\shell\\open\\command" "")"
[ "$command" = '"C:\Program Files\VELMOR-PE\VELMORPE.exe" "%1"' ] || fail "open command: $command"
reg_has "$classes\\.json\\OpenWithProgids" VELMORPE.Configuration || fail ".json does not offer the editor"
[ "$(reg_value "$classes\\.json" "")" = jsonfile ] || fail "the installer took .json from its program"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VELMOR-PE'
[ "$(reg_value "$uninstall_key" QuietUninstallString)" = '"C:\Program Files\VELMOR-PE\Uninstall.exe" /S' ] ||
  fail "no uninstall entry"

# The installed loader programs a simulated board: every register in order, then the board
# holds exactly the file.
boards="$(mktemp -d)"
trap 'rm -rf "$boards"' EXIT
chmod 700 "$boards"
win_boards="$("$wine" winepath -w "$boards" 2>/dev/null | tr -d '\r')"
"$wine" "$folder/velmorpe-sim.exe" init "$win_boards" --units 1 >/dev/null 2>&1 || fail "velmorpe-sim init"
out="$(cd "$folder" && VELMORPE_SIMULATOR="$win_boards" "$wine" LoadVPE.exe arcade-2player.VPE 2>&1 | tr -d '\r')"
[ "$out" = "$(printf '\nVELMORPE programmed successfully')" ] || fail "installed LoadVPE said: $out"
expected="$(echo open; for reg in $(seq 94); do printf '02 81 00 %02x\n' "$reg"; done; echo close)"
[ "$(tr -d '\r' <"$boards/unit1.log" | cut -d ' ' -f 1-4)" = "$expected" ] ||
  { cat "$boards/unit1.log" >&2; fail "the board's log"; }
VELMORPE_SIMULATOR="$win_boards" "$wine" "$folder/velmorpe-tool.exe" diff \
  'C:\Program Files\VELMOR-PE\arcade-2player.VPE' board >/dev/null 2>&1 ||
  fail "the board does not hold the file"

# A file of the user's in the folder outlives the uninstall.
echo "notes" >"$folder/my-notes.txt"
"$wine" "$folder/Uninstall.exe" /S </dev/null || fail "the uninstaller ended with status $?"
# The uninstaller runs on as a copy of itself: wait for it to finish its work.
for _ in $(seq 120); do
  [ -e "$folder/Uninstall.exe" ] || key_exists "$uninstall_key" || break
  sleep 1
done
for file in "${installed[@]}"; do
  [ ! -e "$folder/$file" ] || fail "left behind: $file"
done
[ -f "$folder/my-notes.txt" ] || fail "the uninstaller removed a file it did not install"
[ ! -e "$menu_entry" ] || fail "the Start-menu entry is left"
for key in "$classes\\VELMORPE.Configuration" "$classes\\.VPE" "$classes\\Applications\\VELMORPE.exe" \
           "$uninstall_key" 'HKLM\Software\VELMOR-PE'; do
  ! key_exists "$key" || fail "registry key left: $key"
done
! reg_has "$classes\\.json\\OpenWithProgids" VELMORPE.Configuration || fail ".json still offers the editor"
reg_has "$classes\\.json\\OpenWithProgids" Other.Editor || fail "the uninstaller removed another program's entry"
[ "$(reg_value "$classes\\.json" "")" = jsonfile ] || fail "the uninstaller took .json from its program"
echo "installed, programmed a simulated board, uninstalled"
