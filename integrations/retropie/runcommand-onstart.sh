#!/bin/sh
# SPDX-License-Identifier: MIT
# RetroPie runs this as a game starts: $1 system, $2 emulator, $3 ROM path, $4 launch command.
# Applies the game's profile; see velmorpe-hook.sh.
here=$(dirname "$(readlink -f "$0" 2>/dev/null || printf '%s' "$0")")
hook=$here/../velmorpe-hook.sh
[ -f "$hook" ] || hook=/usr/share/velmorpe/integrations/velmorpe-hook.sh
sh "$hook" start "$1" "$3"
exit 0
