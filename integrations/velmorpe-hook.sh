#!/bin/sh
# SPDX-License-Identifier: MIT
# velmorpe-hook.sh start|end SYSTEM [ROM]: applies the game's profile when a game starts and
# the system's when it ends. Never holds up a launch: exits 0 within 5 seconds whatever
# happens, and a slow board finishes in the background. Failures go to standard error and
# to the hooks log.

mode=$1
system=$2
rom=$3
profiles=${VELMORPE_PROFILES:-${XDG_CONFIG_HOME:-$HOME/.config}/velmorpe/profiles}
logdir=${XDG_STATE_HOME:-$HOME/.local/state}/velmorpe
log=$logdir/hooks.log
tool=${VELMORPE_TOOL:-velmorpe-tool}

# note [--log-only] MESSAGE: one line in the log, and on standard error unless --log-only.
note() {
    if [ "$1" = --log-only ]; then shift; else printf 'velmorpe hook: %s\n' "$*" >&2; fi
    mkdir -p "$logdir" 2>/dev/null &&
        printf '%s %s %s: %s\n' "$(date '+%Y-%m-%dT%H:%M:%S%z')" "$mode" "$system" "$*" >>"$log" 2>/dev/null
}

# report [--log-only] FILE: the apply's output, then its status on the last line.
report() {
    flag=
    [ "$1" = --log-only ] && { flag=$1; shift; }
    status=$(tail -n 1 "$1")
    # shellcheck disable=SC2086 # $flag is empty or one word
    [ "$status" = 0 ] || note $flag "$tool exited with status $status: $(sed '$d' "$1" | tr '\n' ' ')"
    rm -f "$1"
}

set -- apply --profiles "$profiles" --system "$system"
[ "$mode" = start ] && [ -n "$rom" ] && set -- "$@" --game "$rom"
[ -n "$VELMORPE_BOARD" ] && set -- "$@" --board "$VELMORPE_BOARD"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmorpe-hook.XXXXXX") || {
    note "cannot make a temporary folder; no profile applied"
    exit 0
}
result=$work/result

# The apply runs apart. Whoever renames its result first reports it: this script while it
# waits, else the job itself, into the log only, once this script has left ($result.left).
(
    trap '' HUP INT
    output=$("$tool" "$@" 2>&1)
    printf '%s\n%s\n' "$output" "$?" >"$result.part"
    mv "$result.part" "$result"
    if [ -e "$result.left" ] && mv "$result" "$result.job" 2>/dev/null; then
        report --log-only "$result.job"
        rm -f "$result.left"
        rmdir "$work"
    fi
) </dev/null >/dev/null 2>&1 &

# Until the clock has turned 4 whole seconds (3 to 4 seconds of waiting), in tenths where sleep takes them.
start=$(date +%s)
while [ ! -e "$result" ] && [ $(($(date +%s) - start)) -lt 4 ]; do
    sleep 0.1 2>/dev/null || sleep 1
done
if [ -e "$result" ] && mv "$result" "$result.hook" 2>/dev/null; then
    report "$result.hook"
    rmdir "$work"
    exit 0
fi
: >"$result.left"
if mv "$result" "$result.hook" 2>/dev/null; then
    rm -f "$result.left"
    report "$result.hook"
    rmdir "$work"
else
    note "the board is slow: the profile is still being applied in the background"
fi
exit 0
