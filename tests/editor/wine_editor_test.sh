#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows editor under wine on a real X display (run it under run_under_xvfb.sh):
# - started on a sample file against a simulated board, it writes the file into the board from
#   its File menu, driven by keyboard alone, says so and ends; the board receives exactly the
#   reports LoadVPE.exe sends for that file, then the editor's closing report. The file's name
#   has a letter outside the ANSI code page, which reaches the editor only through the UTF-16
#   command line;
# - from the command line it writes the file's wiring sheet, which pdftotext reads back.
# Usage: wine_editor_test.sh WINE BIN_DIR SAMPLE.VPE
set -euo pipefail
wine="$1" bin="$2" sample="$3"
export WINEDEBUG=-all

work="$(mktemp -d)"
editor=""
cleanup() {
  [ -z "$editor" ] || kill "$editor" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" "$PWD/wine_editor_failure.png" &&
    echo "the screen at the time: $PWD/wine_editor_failure.png" >&2
  exit 1
}
windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# Waits up to a minute for a window whose title matches; prints its id.
window_named() {
  local id
  for _ in $(seq 120); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

# A wine setup of its own, beside the shared one and made on first use: the shared one's server
# and desktop belong to the display they started on, where the editor's window would never show.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}-xvfb" WINEDLLOVERRIDES="mscoree,mshtml="
server="$(dirname "$(readlink -f "$(command -v "$wine" || echo "$wine")")")/wineserver"
[ -x "$server" ] || server=wineserver
trap 'cleanup; "$server" -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Made before the editor starts, so that its minute to show a window is its own.
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$server" -w
fi

cp "$sample" "$work/arcade-Ω.VPE"
sample_w="$(windows_path "$work/arcade-Ω.VPE")"
for boards in editor loader; do
  mkdir -m 700 "$work/$boards"
  "$wine" "$bin/velmorpe-sim.exe" init "$(windows_path "$work/$boards")" --units 1 >/dev/null 2>&1 ||
    fail "velmorpe-sim init"
done
# LoadVPE takes names in the ANSI code page: it gets the file under its own name.
VELMORPE_SIMULATOR="$(windows_path "$work/loader")" "$wine" "$bin/LoadVPE.exe" \
  "$(windows_path "$(readlink -f "$sample")")" >"$work/loader.out" 2>&1 ||
  fail "LoadVPE.exe did not program the reference board: $(cat "$work/loader.out")"

VELMORPE_SIMULATOR="$(windows_path "$work/editor")" "$wine" "$bin/VELMORPE.exe" "$sample_w" \
  >"$work/editor.out" 2>&1 &
editor=$!
main="$(window_named 'VELMOR-PE Programmer')" || fail "the editor's window did not come up"
xdotool windowfocus --sync "$main"
# File, then down to "Write To VELMORPE" (New, Open, Open Recent, Save, Save As, Print Wiring
# Sheet, Write): Windows' style lets the keyboard rest on Open Recent while it is greyed.
xdotool key --delay 200 alt+f Down Down Down Down Down Down Return
done_box="$(window_named '^Programmed$')" || fail "the editor did not say the board was programmed"
xdotool windowfocus --sync "$done_box" key Return
# The key can reach the main window before it has its focus back from the box: asked again
# when the editor is still there a few seconds later.
for _ in 1 2 3; do
  xdotool windowfocus --sync "$main" key ctrl+q 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$editor" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$editor" 2>/dev/null || break
done
if kill -0 "$editor" 2>/dev/null; then fail "the editor did not end on Ctrl+Q"; fi
wait "$editor" || fail "the editor ended with status $?: $(cat "$work/editor.out")"
editor=""

# At start the editor opens and closes the unit once; then comes the write, and the board is
# asked its serial number for the success message before it is closed.
expected="$(echo open; echo close; tr -d '\r' <"$work/loader/unit1.log" | sed '$d'
            echo '02 81 00 fe 9a 00'; echo '02 84 00 00 00 00'; echo close)"
actual="$(tr -d '\r' <"$work/editor/unit1.log")"
[ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual") >&2 || true; fail "the board's log"; }

# The wiring sheet, written without any window.
"$wine" "$bin/VELMORPE.exe" --wiring-sheet "$(windows_path "$work")\\sheet.pdf" "$sample_w" \
  >"$work/sheet.out" 2>&1 || fail "--wiring-sheet ended with status $?: $(cat "$work/sheet.out")"
text="$(pdftotext -layout "$work/sheet.pdf" -)" || fail "pdftotext cannot read the sheet"
for expected_text in "arcade-Ω.VPE" Input1 "Up Arrow" Repeat "Left Control" Input32 F4; do
  grep -qF -- "$expected_text" <<<"$text" || { echo "$text" >&2; fail "the sheet lacks \"$expected_text\""; }
done
echo "the editor wrote the board under wine; its wiring sheet reads back"
