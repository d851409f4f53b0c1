#!/usr/bin/env bash
# Builds everything with warnings as errors and the sanitizers, runs every
# test, then gives each fuzz target a short bounded run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${TL5_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTL5_WERROR=ON -DTL5_SANITIZE=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fuzz/run.sh "${TL5_FUZZ_SECONDS:-20}"
