#!/usr/bin/env bash
# Builds everything with warnings as errors and the sanitizers, runs every
# test, then gives each fuzz target a short bounded run. The last line is the
# verdict of both: how many tests passed and whether every fuzz target ran
# clean, or what failed; the status is 0 only when everything passed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${TL5_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTL5_WERROR=ON -DTL5_SANITIZE=ON >/dev/null
if ! cmake --build "$build"; then
    echo "test.sh: the build failed, so nothing was tested"
    exit 1
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
tests_log="$build/test-run.log"
fuzz_log="$build/fuzz-run.log"
tests_ok=true
fuzz_ok=true
# The fuzz targets run even after a failed test, so that the verdict has both.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$tests_log" || tests_ok=false
fuzz/run.sh "${TL5_FUZZ_SECONDS:-20}" 2>&1 | tee "$fuzz_log" || fuzz_ok=false

# "N noun" or "N nouns".
counted() { if [ "$1" -eq 1 ]; then echo "$1 $2"; else echo "$1 $3"; fi; }
# The names in one line: "a, b, c".
listed() { awk 'NR > 1 { printf ", " } { printf "%s", $0 } END { print "" }'; }

# ctest ends with "100% tests passed, 0 tests failed out of 868" and lists
# the failed tests under "The following tests FAILED:" as "  12 - Name (Failed)".
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$tests_log" | tail -1 || true)
if [ -z "$summary" ]; then
    tests="the tests did not finish (see $tests_log)"
    tests_ok=false
else
    failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests? failed.*/\1/')
    total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
    if [ "$failed" -eq 0 ]; then
        tests="all $(counted "$total" test tests) passed"
    else
        names=$(sed -nE '/^The following tests FAILED:/,$ s/^[[:space:]]+[0-9]+ - (.*) \([^)]*\)$/\1/p' \
            "$tests_log" | listed)
        tests="$failed of $(counted "$total" test tests) failed: $names"
        tests_ok=false
    fi
fi

# fuzz/run.sh says "TARGET: N executions in Ss, no failure" or "TARGET: FAILED (see LOG)".
clean=$(grep -cE '^fuzz_[a-z_]+: .*, no failure$' "$fuzz_log" || true)
broken=$(sed -nE 's/^(fuzz_[a-z_]+): FAILED.*/\1/p' "$fuzz_log" | listed)
if [ -n "$broken" ]; then
    fuzz="fuzz targets that failed: $broken (see their logs in the fuzz build)"
elif ! $fuzz_ok || [ "$clean" -eq 0 ]; then
    fuzz="the fuzz targets did not run (see $fuzz_log)"
    fuzz_ok=false
else
    fuzz="all $(counted "$clean" "fuzz target" "fuzz targets") ran clean"
fi
echo "test.sh: $tests; $fuzz"
$tests_ok && $fuzz_ok
