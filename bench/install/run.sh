#!/bin/sh
# Whole headless installations from the sample high-capacity set (both
# program versions and the optional files, under DOS and under OS/2) against
# copying the same unpacked files with cp -r: median wall times, their ratio,
# and the installer's peak memory. Run by hand; not part of CI.
#
# Usage: bench/install/run.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build holding tl5ins, tl5prog and dist/ (default: a Release
#              build in build-bench beside the sources, made when missing)
#   RUNS       runs of each kind (default 20)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-20}

if [ ! -x "$build/tl5ins" ] || [ ! -d "$build/dist/high" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTL5_BENCH=OFF >/dev/null
    ninja -C "$build" tl5ins tl5prog tl5_dist >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# Under DOS the installer rewrites install.bat on the disk in drive A:, so
# every run gets a fresh copy of the set, never the build's own.
sample="$build/dist/high"
dist="$work/dist"
fresh_disks() { rm -rf "$dist" && cp -r "$sample" "$dist"; }

# Yes to the other version, yes to the optional files, then the defaults:
# C:\TL5, the first modem, tone dialing, COM1, colour scheme A; disk 2 when asked.
keys="Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

install_once() { # OS RUN_DIR
    mkdir -p "$2"
    (cd "$2" && "$build/tl5ins" --headless --os "$1" --keys "$keys" \
        --disk "A:=$dist/disk1,format=1.2M" --disk "A:=$dist/disk2,format=1.2M" >/dev/null 2>&1)
}

check_install() { # RUN_DIR
    for f in "$dist"/payload/*; do
        name=$(basename "$f")
        case $name in install.*) continue ;; esac
        cmp -s "$f" "$1/drive-c/TL5/$name" || { echo "install differs at $name" >&2; exit 1; }
    done
}

for os in dos os2; do
    : >"$work/times.$os"
    for i in $(seq 1 "$runs"); do
        dir="$work/$os-$i"
        fresh_disks
        start=$(now)
        install_once "$os" "$dir"
        end=$(now)
        awk "BEGIN { print $end - $start }" >>"$work/times.$os"
        [ "$i" -eq 1 ] && check_install "$dir"
        rm -rf "$dir"
    done
    dir="$work/$os-mem"
    mkdir -p "$dir"
    fresh_disks
    (cd "$dir" && /usr/bin/time -f "%M" -o "$work/mem.$os" "$build/tl5ins" --headless --os "$os" \
        --keys "$keys" --disk "A:=$dist/disk1,format=1.2M" --disk "A:=$dist/disk2,format=1.2M" \
        >/dev/null 2>&1)
    rm -rf "$dir"
done

: >"$work/times.cp"
for i in $(seq 1 "$runs"); do
    start=$(now)
    cp -r "$dist/payload" "$work/copy-$i"
    end=$(now)
    awk "BEGIN { print $end - $start }" >>"$work/times.cp"
    rm -rf "$work/copy-$i"
done

cp_median=$(median <"$work/times.cp")
bytes=$(cat "$dist"/payload/* | wc -c)
echo "payload: $bytes bytes in $(ls "$dist/payload" | wc -l) files; $runs runs each"
printf '%-28s %10s\n' "cp -r of the unpacked files" "${cp_median}s"
for os in dos os2; do
    m=$(median <"$work/times.$os")
    ratio=$(awk "BEGIN { printf \"%.1f\", $m / $cp_median }")
    printf '%-28s %10s  %6sx cp -r  peak RSS %s KB\n' "install ($os)" "${m}s" "$ratio" \
        "$(tail -1 "$work/mem.$os")"
done
