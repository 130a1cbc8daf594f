#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs velmorpe_board_test.yml with ansible-playbook on localhost against two simulated boards.
# Usage: ansible_test.sh VELMORPE_TOOL INTEGRATIONS_DIR SAMPLE.VPE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
export TOOL="$1" SAMPLE="$3"
export ANSIBLE_LIBRARY="$2/ansible/library"
export VELMORPE_SIMULATOR="$top/sim" CLEARED="$top/cleared.VPE"
export HOME="$top" ANSIBLE_LOCAL_TEMP="$top/ansible" ANSIBLE_REMOTE_TEMP="$top/ansible-remote"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3
mkdir -p "$VELMORPE_SIMULATOR"
zeros="$(printf '0, %.0s' $(seq 94))0"
printf '{"serial": [49, 48, 48, 49], "registers": [%s]}\n' "$zeros" >"$VELMORPE_SIMULATOR/unit1.json"
printf '{"serial": [50, 48, 48, 50], "registers": [%s]}\n' "$zeros" >"$VELMORPE_SIMULATOR/unit2.json"
"$TOOL" read -o "$CLEARED"
rm -f "$VELMORPE_SIMULATOR"/unit*.log
ansible-playbook -i localhost, "$here/velmorpe_board_test.yml"
