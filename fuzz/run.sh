#!/bin/sh
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for a bounded time. Usage: fuzz/run.sh [SECONDS_PER_TARGET]  (default 30)
# The build folder is build-fuzz beside the sources unless TL5_FUZZ_BUILD says.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TL5_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-30}
targets="fuzz_lzw_decoder fuzz_unpack"

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTL5_FUZZ=ON -DTL5_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
ninja -C "$build" $targets tl5pack

# Seeds: packed streams of a few small inputs.
seeds="$build/fuzz-seeds"
mkdir -p "$seeds"
printf 'a' >"$seeds/one"
printf 'abababababababab aaaaaaaaaaaaaaaaaaaaaaaa\r\n' >"$seeds/text"
head -c 3000 "$root/tools/pack/sample_content.cpp" >"$seeds/source"
for f in one text source; do "$build/tl5pack" pack "$seeds/$f" "$seeds/$f.bin"; done

status=0
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    log="$build/$target.log"
    if "$build/fuzz/lzw/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} executions in ${seconds}s, no failure"
    else
        echo "$target: FAILED (see $log)"
        tail -40 "$log"
        status=1
    fi
done
exit $status
