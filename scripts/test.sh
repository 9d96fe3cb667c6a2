#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"

echo "== engine and saved-state reader under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DVESSA_PLUGIN=OFF -DVESSA_SANITIZE=address,undefined \
    -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=all
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")

echo "== thread hand-overs under ThreadSanitizer"
VESSA_TARGET=concurrency_tests scripts/build.sh build-tsan -DVESSA_SANITIZE=thread -DVESSA_HOST_TESTS=OFF
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -R '^Concurrency' -j "$jobs")

echo "== everything else: engine, processor, editor, and the built plug-ins in a test host"
# The build a newcomer runs must be quiet, so that a warning in our own code stands out.
log="$(mktemp)"
scripts/build.sh build 2>&1 | tee "$log"
if grep -q "warning:" "$log"; then
    echo "The build printed compiler warnings (above); it must build quietly." >&2
    exit 1
fi
(cd build && xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j "$jobs")
