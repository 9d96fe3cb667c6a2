#!/usr/bin/env bash
# Builds the editor's tests and renders the whole editor, as a musician sees it, to docs/editor.png.
# The editor is drawn in-process (no window, no display needed): screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
VESSA_TARGET=editor_tests scripts/build.sh "$dir"
mkdir -p docs
VESSA_EDITOR_SNAPSHOT="$PWD/docs/editor.png" "$dir/tests/editor_tests" \
    --gtest_filter='EditorSnapshot.*' --gtest_brief=1
echo "wrote docs/editor.png"
