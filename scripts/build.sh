#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds into build/<name> (default: release). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
name="${1:-release}"; shift || true
cmake -S . -B "build/$name" -G Ninja -Wno-dev "$@" >/dev/null
cmake --build "build/$name" -j "$(nproc)"
