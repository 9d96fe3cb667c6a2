#!/usr/bin/env bash
# Configures and builds a tree: build.sh [build-dir] [extra cmake arguments...]
# VESSA_TARGET=<target> builds that target alone.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" ${VESSA_TARGET:+--target "$VESSA_TARGET"}
