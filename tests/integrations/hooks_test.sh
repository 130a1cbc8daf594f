#!/bin/sh
# SPDX-License-Identifier: MIT
# The front-end hooks against simulated boards: what reaches the board, what they log, and
# that they exit 0 before a slow board is done.
# Usage: hooks_test.sh TOOL_DIR INTEGRATIONS_DIR SAMPLE.VPE
set -u
tooldir=$1
integrations=$2
sample=$3

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
export TMPDIR="$top/tmp"
mkdir -p "$TMPDIR"
export PATH="$tooldir:$PATH"
export HOME="$top/home"
export XDG_STATE_HOME="$top/state"
export XDG_CONFIG_HOME="$top/config"
export VELMORPE_SIMULATOR="$top/sim"
unset VELMORPE_PROFILES VELMORPE_BOARD VELMORPE_TOOL
profiles=$XDG_CONFIG_HOME/velmorpe/profiles
log=$XDG_STATE_HOME/velmorpe/hooks.log
mkdir -p "$HOME" "$VELMORPE_SIMULATOR" "$profiles/mame"
failures=0

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# board [LATENCY_US [FAIL_AT]]: unit 1, serial 1001, every register 0, its log cleared.
board() {
    extra=
    [ -n "${1:-}" ] && extra=", \"latency_us\": $1"
    [ -n "${2:-}" ] && extra="$extra, \"fail_at_register\": $2"
    printf '{"serial": [49, 48, 48, 49], "registers": [%s0]%s}\n' "$(printf '0, %.0s' $(seq 94))" "$extra" \
        >"$VELMORPE_SIMULATOR/unit1.json"
    rm -f "$VELMORPE_SIMULATOR/unit1.log"
}

# would_write FILE: the registers an apply of FILE would write to the board now.
would_write() {
    velmorpe-tool apply "$1" --check --json |
        python3 -c 'import json, sys; print(" ".join(map(str, json.load(sys.stdin)["registers"])))'
    rm -f "$VELMORPE_SIMULATOR/unit1.log"
}

# applied_log REGISTERS...: the reports of an apply that wrote REGISTERS, with the values the
# board holds now, as the board logs them.
applied_log() {
    python3 - "$VELMORPE_SIMULATOR/unit1.json" "$@" <<'PY'
import json, sys
held = json.load(open(sys.argv[1]))["registers"]
written = [int(r) for r in sys.argv[2:]]
lines = ["open", "02 84 00 00 00 00"] + ["02 82 00 %02x 00 00" % r for r in range(1, 94)]
lines += ["02 81 00 %02x %02x 00" % (r, held[r]) for r in written]
lines += ["02 81 00 fe 9a 00"] if written else []
lines += ["02 82 00 %02x 00 00" % r for r in written] + ["close"]
print("\n".join(lines))
PY
}

# board_log NAME EXPECTED: the board's log is EXPECTED.
board_log() {
    [ "$(cat "$VELMORPE_SIMULATOR/unit1.log" 2>/dev/null)" = "$2" ] || {
        fail "$1: the board's log differs"
        printf '%s\n' "$2" | diff - "$VELMORPE_SIMULATOR/unit1.log" | head -20 >&2
    }
}

run_hook() {
    # run_hook NAME ARGS...: runs it, its standard error in $top/err; fails unless it exits 0.
    name=$1
    shift
    "$@" 2>"$top/err"
    status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status"
}

holds() {
    # holds NAME FILE: the board holds FILE's configuration.
    velmorpe-tool diff board "$2" >/dev/null 2>&1 || fail "$1: the board does not hold $2"
}

# eventually NAME COMMAND...: waits up to two minutes for a background apply to reach COMMAND's
# state. Not a time limit on the hook: it only waits for work the hook left running.
eventually() {
    name=$1
    shift
    i=0
    until "$@"; do
        i=$((i + 1))
        [ "$i" -le 1200 ] || { fail "$name: never happened"; return; }
        sleep 0.1
    done
}

contains() { grep -qF -- "$2" "$1" 2>/dev/null; }

onstart=$integrations/retropie/runcommand-onstart.sh
onend=$integrations/retropie/runcommand-onend.sh
batocera=$integrations/batocera/velmorpe.sh

# Profiles: a game's, the system's and the default, the latter two what a cleared board holds.
cp "$sample" "$profiles/mame/sf2.VPE"
board
velmorpe-tool read -o "$profiles/mame.VPE" || fail "reading a cleared board"
cp "$profiles/mame.VPE" "$profiles/default.VPE"
mkdir -p "$profiles/snes"
velmorpe-tool export "$sample" -o "$profiles/snes/Super Game (USA).json" || fail "exporting the sample"

# RetroPie: the game's profile at the start, the system's at the end; only what differs is written.
board
regs=$(would_write "$sample")
run_hook onstart sh "$onstart" mame lr-mame2003 /home/pi/RetroPie/roms/mame-libretro/sf2.zip "retroarch ..."
# shellcheck disable=SC2086 # one argument per register
board_log onstart "$(applied_log $regs)"
holds onstart "$sample"
[ ! -s "$top/err" ] || fail "onstart: said $(cat "$top/err")"
regs=$(would_write "$profiles/mame.VPE")
run_hook onend sh "$onend" mame lr-mame2003 /home/pi/RetroPie/roms/mame-libretro/sf2.zip "retroarch ..."
# shellcheck disable=SC2086
board_log onend "$(applied_log $regs)"
holds onend "$profiles/mame.VPE"
rm -f "$VELMORPE_SIMULATOR/unit1.log"
run_hook onend_again sh "$onend" mame lr-mame2003 /home/pi/RetroPie/roms/mame-libretro/sf2.zip "retroarch ..."
board_log onend_again "$(applied_log)"
[ ! -e "$log" ] || fail "nothing failed, yet the log holds $(cat "$log")"

# Batocera: gameStart and gameStop; a ROM name with spaces and brackets, a .json profile, the
# default profile for a system without its own.
board
regs=$(would_write "$sample")
run_hook gameStart sh "$batocera" gameStart snes snes9x snes9x "/userdata/roms/snes/Super Game (USA).sfc"
# shellcheck disable=SC2086
board_log gameStart "$(applied_log $regs)"
holds gameStart "$sample"
regs=$(would_write "$profiles/default.VPE")
run_hook gameStop sh "$batocera" gameStop snes snes9x snes9x "/userdata/roms/snes/Super Game (USA).sfc"
# shellcheck disable=SC2086
board_log gameStop "$(applied_log $regs)"
holds gameStop "$profiles/default.VPE"
rm -f "$VELMORPE_SIMULATOR/unit1.log"
run_hook other_event sh "$batocera" gameSelected snes snes9x snes9x x.sfc
[ ! -e "$VELMORPE_SIMULATOR/unit1.log" ] || fail "another event reached the board"

# Failures never stop a launch: exit 0, said on standard error and in the log.
printf 'not a configuration' >"$profiles/mame/broken.VPE"
rm -f "$log"
for case in no_board broken_profile refused_system no_tool; do
    board
    system=mame rom=/roms/sf2.zip message="no board found"
    case $case in
    no_board) rm "$VELMORPE_SIMULATOR/unit1.json" ;;
    broken_profile) rom=/roms/broken.zip message="is not a configuration file" ;;
    refused_system) system=../mame message="refusing system name" ;;
    no_tool) export VELMORPE_TOOL="$top/none/velmorpe-tool" message="exited with status 127" ;;
    esac
    run_hook "$case" sh "$onstart" "$system" emulator "$rom" command
    unset VELMORPE_TOOL
    contains "$top/err" "$message" || fail "$case: standard error lacks '$message': $(cat "$top/err")"
    contains "$log" "$message" || fail "$case: the log lacks '$message'"
    ! contains "$VELMORPE_SIMULATOR/unit1.log" "02 81" || fail "$case: the board was written"
done

# A slow board: the hook returns while the apply goes on, which then finishes on its own; a
# failure it meets after the hook has left still reaches the log.
board 200000
run_hook slow sh "$onstart" mame lr-mame2003 /roms/sf2.zip command
! contains "$VELMORPE_SIMULATOR/unit1.log" close || fail "slow: the hook waited for the whole apply"
contains "$top/err" "still being applied in the background" || fail "slow: not said: $(cat "$top/err")"
eventually slow contains "$VELMORPE_SIMULATOR/unit1.log" close
holds slow "$sample"
rm -f "$log"
board 200000 30
run_hook slow_failing sh "$onstart" mame lr-mame2003 /roms/sf2.zip command
eventually slow_failing contains "$log" "device I/O error while reading the board"
contains "$log" "still being applied in the background" || fail "slow_failing: the background was not logged"

# Every hook cleaned up after itself, the background ones included.
[ -z "$(ls "$TMPDIR")" ] || fail "left behind in TMPDIR: $(ls "$TMPDIR")"

if [ "$failures" -ne 0 ]; then
    printf '%d failures\n' "$failures" >&2
    exit 1
fi
echo "all hook cases passed"
