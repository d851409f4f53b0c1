#!/bin/sh
# A whole headless DOS installation from the sample high-capacity set as
# floppy images onto a FAT16 hard-disk image, against mtools copying the same
# files onto the same kind of image (mcopy -s) followed by one sync of that
# image: both end with their image on the host's disk. Each is timed until
# every process it started has ended (bench/install/whole_run.cpp; the two
# mtools commands are timed so one by one and added). The kinds take turns
# run by run, each on fresh images made outside the timing; the figures are
# medians of wall times and their ratio.
# Run by hand; not part of CI.
#
# Usage: bench/image/run.sh [BUILD_DIR] [RUNS] [BEFORE_BUILD]
#   BUILD_DIR     a build holding tl5ins, tl5prog and tl5pack (default: a
#                 Release build in build-bench beside the sources, made when
#                 missing)
#   RUNS          runs of each kind (default 20)
#   BEFORE_BUILD  another such build (an earlier version), timed in the same
#                 turns for a before/after comparison
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-20}
before=${3:-}

for tool in mkfs.fat mcopy sync; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
if [ ! -x "$build/tl5ins" ] || [ ! -x "$build/tl5pack" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTL5_BENCH=OFF >/dev/null
    ninja -C "$build" -j 4 tl5ins tl5prog tl5pack >/dev/null
fi
build=$(cd "$build" && pwd)
[ -z "$before" ] || before=$(cd "$before" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export MTOOLS_SKIP_CHECK=1
whole_run="$work/whole_run"
${CXX:-c++} -O2 -o "$whole_run" "$root/bench/install/whole_run.cpp"

"$build/tl5pack" mkdist --set high --out "$work/set" --images >/dev/null
# Yes to the other version, yes to the optional files, then the defaults:
# C:\TL5, the first modem, tone dialing, COM1, colour scheme A; disk 2 when asked.
keys="Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
blank() { rm -f "$1" && mkfs.fat -C -F 16 "$1" 16384 >/dev/null; }

# The hand-off rewrites install.bat on the disk in A:, so every run gets
# fresh copies of the set.
install_once() { # BUILD TIMES
    cp "$work/set/disk1.img" "$work/a1.img"
    cp "$work/set/disk2.img" "$work/a2.img"
    blank "$work/c.img"
    (cd "$work" && "$whole_run" "$2" "$1/tl5ins" --headless --os dos --keys "$keys" \
        --disk "A:=$work/a1.img" --disk "A:=$work/a2.img" --drive "C:=$work/c.img" \
        >/dev/null 2>"$work/summary") || { cat "$work/summary" >&2; exit 1; }
}

# What mcopy copies: the installed tree, read back once.
install_once "$build" "$work/first"
mkdir "$work/tree"
mcopy -s -n -m -i "$work/c.img" ::TL5 "$work/tree/"
files=$(find "$work/tree" -type f | wc -l)
bytes=$(find "$work/tree" -type f -exec cat {} + | wc -c)

mcopy_once() {
    blank "$work/d.img"
    "$whole_run" "$work/copy" mcopy -s -m -i "$work/d.img" "$work/tree/TL5" ::/
    "$whole_run" "$work/copy" sync "$work/d.img"
    awk '{ s += $1 } END { print s }' "$work/copy" >>"$work/times.mcopy"
    rm -f "$work/copy"
}

kinds="install"
[ -z "$before" ] || kinds="$kinds before"
for i in $(seq 1 "$runs"); do
    mcopy_once
    install_once "$build" "$work/times.install"
    [ -z "$before" ] || install_once "$before" "$work/times.before"
done

mcopy_median=$(median <"$work/times.mcopy")
echo "installed: $bytes bytes in $files files onto a 16 MB FAT16 image; $runs runs each, taking turns"
printf '%-36s %10ss\n' "mcopy -s of the files + sync IMAGE" "$mcopy_median"
for kind in $kinds; do
    m=$(awk '{ print $1 }' "$work/times.$kind" | median)
    ratio=$(awk "BEGIN { printf \"%.1f\", $m / $mcopy_median }")
    label="install onto the image"
    [ "$kind" = install ] || label="the same, earlier build"
    printf '%-36s %10ss  %6sx mcopy + sync\n' "$label" "$m" "$ratio"
done
