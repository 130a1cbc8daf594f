#!/bin/sh
# SPDX-License-Identifier: MIT
# Batocera runs this from /userdata/system/scripts/: $1 gameStart or gameStop, $2 system,
# $3 emulator, $4 core, $5 ROM path. gameStart applies the game's profile, gameStop the
# system's; see velmorpe-hook.sh.
here=$(dirname "$(readlink -f "$0" 2>/dev/null || printf '%s' "$0")")
hook=$here/../velmorpe-hook.sh
[ -f "$hook" ] || hook=/usr/share/velmorpe/integrations/velmorpe-hook.sh
case $1 in
gameStart) sh "$hook" start "$2" "$5" ;;
gameStop) sh "$hook" end "$2" ;;
esac
exit 0
