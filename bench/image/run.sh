#!/bin/sh
# A whole headless DOS installation from the sample high-capacity set as
# floppy images onto a FAT16 hard-disk image, against mtools copying the same
# files onto the same kind of image (mcopy -s) followed by one sync of that
# image: both end with their image on the host's disk. The kinds take turns
# run by run, each on fresh images made outside the timing; the figures are
# medians of wall times (the installation's includes the program it starts)
# and their ratio.
# Run by hand; not part of CI.
#
# Usage: bench/image/run.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build holding tl5ins, tl5prog and tl5pack (default: a Release
#              build in build-bench beside the sources, made when missing)
#   RUNS       runs of each kind (default 20)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-20}

for tool in mkfs.fat mcopy sync; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
if [ ! -x "$build/tl5ins" ] || [ ! -x "$build/tl5pack" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTL5_BENCH=OFF >/dev/null
    ninja -C "$build" -j 4 tl5ins tl5prog tl5pack >/dev/null
fi
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export MTOOLS_SKIP_CHECK=1

"$build/tl5pack" mkdist --set high --out "$work/set" --images >/dev/null
# Yes to the other version, yes to the optional files, then the defaults:
# C:\TL5, the first modem, tone dialing, COM1, colour scheme A; disk 2 when asked.
keys="Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
blank() { rm -f "$1" && mkfs.fat -C -F 16 "$1" 16384 >/dev/null; }

# The hand-off rewrites install.bat on the disk in A:, so every run gets
# fresh copies of the set.
install_once() {
    cp "$work/set/disk1.img" "$work/a1.img"
    cp "$work/set/disk2.img" "$work/a2.img"
    blank "$work/c.img"
    start=$(now)
    (cd "$work" && "$build/tl5ins" --headless --os dos --keys "$keys" \
        --disk "A:=$work/a1.img" --disk "A:=$work/a2.img" --drive "C:=$work/c.img" \
        >/dev/null 2>"$work/summary") || { cat "$work/summary" >&2; exit 1; }
    end=$(now)
    awk "BEGIN { print $end - $start }" >>"$work/times.install"
}

# What mcopy copies: the installed tree, read back once.
install_once
rm -f "$work/times.install"
mkdir "$work/tree"
mcopy -s -n -m -i "$work/c.img" ::TL5 "$work/tree/"
files=$(find "$work/tree" -type f | wc -l)
bytes=$(find "$work/tree" -type f -exec cat {} + | wc -c)

mcopy_once() {
    blank "$work/d.img"
    start=$(now)
    mcopy -s -m -i "$work/d.img" "$work/tree/TL5" ::/
    sync "$work/d.img"
    end=$(now)
    awk "BEGIN { print $end - $start }" >>"$work/times.mcopy"
}

for i in $(seq 1 "$runs"); do
    mcopy_once
    install_once
done

mcopy_median=$(median <"$work/times.mcopy")
install_median=$(median <"$work/times.install")
ratio=$(awk "BEGIN { printf \"%.1f\", $install_median / $mcopy_median }")
echo "installed: $bytes bytes in $files files onto a 16 MB FAT16 image; $runs runs each, taking turns"
printf '%-36s %10ss\n' "mcopy -s of the files + sync IMAGE" "$mcopy_median"
printf '%-36s %10ss  %6sx mcopy + sync\n' "install onto the image" "$install_median" "$ratio"
