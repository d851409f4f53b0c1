#!/bin/sh
# Whole processes, one data kind after another: tl5pack unpack of a bare code
# stream against a giflib program decoding a GIF around the same stream,
# each writing the decoded bytes to a file. The two take turns; the figures
# are medians of wall times and their ratio. Then the peak memory (resident
# set, as /usr/bin/time -v gives it) of one more run of each, and of
# tl5pack pack making the same stream. Run by hand; not part of CI.
#
# Usage: bench/unpack/run.sh [BUILD_DIR] [RUNS] [BYTES]
#   BUILD_DIR  a build with the benchmarks (default: a Release build in
#              build-bench beside the sources, made when missing)
#   RUNS       runs of each (default 11)
#   BYTES      decoded size of each kind (default 16 MiB)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-bench}" 2>/dev/null && pwd || echo "${1:-$root/build-bench}")
runs=${2:-11}
bytes=${3:-16777216}

if [ ! -x "$build/tl5pack" ] || [ ! -x "$build/bench/unpack/bench_gif_unpack" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    ninja -C "$build" -j 4 tl5pack bench_unpack_fixtures bench_gif_unpack >/dev/null
    build=$(cd "$build" && pwd)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$build/bench/unpack/bench_unpack_fixtures" "$work" "$bytes"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
timed() { # FILE COMMAND...
    file=$1
    shift
    start=$(now)
    "$@"
    end=$(now)
    awk "BEGIN { print $end - $start }" >>"$file"
}
peak() { # COMMAND...: the peak resident set in KB
    /usr/bin/time -f %M -o "$work/peak" "$@"
    tail -1 "$work/peak"
}

printf '%-16s %12s %12s %10s %13s %13s %13s\n' "$bytes bytes" "tl5pack" "giflib" "gif/ours" \
    "unpack KB" "pack KB" "giflib KB"
for kind in text binary incompressible; do
    : >"$work/ours" && : >"$work/gif"
    for i in $(seq 1 "$runs"); do
        timed "$work/ours" "$build/tl5pack" unpack "$work/$kind.bin" "$work/out.ours"
        timed "$work/gif" "$build/bench/unpack/bench_gif_unpack" "$work/$kind.gif" "$work/out.gif"
    done
    cmp -s "$work/out.ours" "$work/$kind.raw" || { echo "tl5pack unpack differs on $kind" >&2; exit 1; }
    cmp -s "$work/out.gif" "$work/$kind.raw" || { echo "giflib differs on $kind" >&2; exit 1; }
    unpack_kb=$(peak "$build/tl5pack" unpack "$work/$kind.bin" "$work/out.ours")
    gif_kb=$(peak "$build/bench/unpack/bench_gif_unpack" "$work/$kind.gif" "$work/out.gif")
    pack_kb=$(peak "$build/tl5pack" pack "$work/$kind.raw" "$work/packed")
    cmp -s "$work/packed" "$work/$kind.bin" || { echo "tl5pack pack differs on $kind" >&2; exit 1; }
    rm -f "$work/out.ours" "$work/out.gif" "$work/packed"
    ours=$(median <"$work/ours")
    gif=$(median <"$work/gif")
    printf '%-16s %11.4fs %11.4fs %10.2f %13s %13s %13s\n' "$kind" "$ours" "$gif" \
        "$(awk "BEGIN { print $gif / $ours }")" "$unpack_kb" "$pack_kb" "$gif_kb"
done
