#!/usr/bin/env bash
# Installs what is missing, builds the VST3, LV2 and Standalone formats and starts the Standalone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
app="build/VessaSynth_artefacts/Release/Standalone/Vessa Synth"
if [ -z "${DISPLAY:-}" ]; then
    echo "Built. The Standalone needs a display: run this from a desktop session, or try it headless with"
    echo "  xvfb-run -a \"$app\""
    exit 0
fi
exec "$app"
