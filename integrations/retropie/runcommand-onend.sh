#!/bin/sh
# SPDX-License-Identifier: MIT
# RetroPie runs this as a game ends, with the arguments of runcommand-onstart.sh. Restores the
# system's profile (DIR/S.*, else DIR/default.*); see velmorpe-hook.sh.
here=$(dirname "$(readlink -f "$0" 2>/dev/null || printf '%s' "$0")")
hook=$here/../velmorpe-hook.sh
[ -f "$hook" ] || hook=/usr/share/velmorpe/integrations/velmorpe-hook.sh
sh "$hook" end "$1"
exit 0
