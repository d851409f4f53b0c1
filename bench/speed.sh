#!/bin/sh
# Every figure of the README's speed table from one run, each beside its
# peer: the decoder in memory against giflib (bench/lzw), tl5pack unpack as a
# whole process against a giflib program and the tools' peak memory
# (bench/unpack/run.sh), whole installations against cp -r (bench/install/
# run.sh) and against tar -x of the same files, and an installation onto a
# disk image against mcopy and sync (bench/image/run.sh). The benchmarks' own
# reports come first, then the table in Markdown, to put under "## Speed" as
# it is.
# Run by hand on a quiet machine; not part of CI.
#
# Usage: bench/speed.sh [BUILD_DIR] [RUNS] [EARLIER_BUILD]
#   BUILD_DIR      a Release build (default: build-bench beside the sources,
#                  made when missing)
#   RUNS           runs of each timed command (default 20)
#   EARLIER_BUILD  a build of an earlier version: its installations take
#                  turns with this build's, and its decoder is measured too
#
# A figure is one more measurement (a function below that leaves its report
# in $work) and one more entry in the list of rows at the end.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-20}
earlier=${3:-}

# The build is brought up to date first (from the sources it was made from),
# so that no figure comes from a program older than the rest.
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j 4 bench_lzw tl5pack bench_unpack_fixtures bench_gif_unpack \
    tl5ins tl5prog tl5_dist >/dev/null
if [ -n "$earlier" ]; then
    ninja -C "$earlier" -j 4 tl5ins tl5prog tl5pack tl5_dist >/dev/null
    ninja -C "$earlier" -j 4 bench_lzw >/dev/null 2>&1 || true # when it has the benchmarks
fi
build=$(cd "$build" && pwd)
[ -z "$earlier" ] || earlier=$(cd "$earlier" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

section() { printf '\n== %s\n' "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk "BEGIN { printf \"%.1f\", $1 / $2 }"; }
seconds() { awk "BEGIN { printf \"%.4f\", $1 }"; }
mb() { awk "BEGIN { printf \"%.1f\", $1 / 1024 }"; } # KB to MB

# --- Measurements -----------------------------------------------------------

measure_decoder() {
    section "decoder in memory: bench/lzw/bench_lzw (medians of 5 runs, shuffled)"
    "$build/bench/lzw/bench_lzw" >"$work/lzw.full" 2>&1
    sed -n '/^MB\/s of output/,$p' "$work/lzw.full" >"$work/lzw"
    cat "$work/lzw"
    if [ -n "$earlier" ] && [ -x "$earlier/bench/lzw/bench_lzw" ]; then
        section "the earlier build's decoder"
        "$earlier/bench/lzw/bench_lzw" >"$work/lzw.earlier.full" 2>&1
        sed -n '/^MB\/s of output/,$p' "$work/lzw.earlier.full" >"$work/lzw.earlier"
        cat "$work/lzw.earlier"
    fi
}

measure_unpack() {
    section "whole-process unpack and peak memory: bench/unpack/run.sh, 16 MiB of each kind"
    "$root/bench/unpack/run.sh" "$build" "$runs" 16777216 >"$work/unpack16"
    cat "$work/unpack16"
    section "peak memory at 168 MiB of each kind (one run)"
    "$root/bench/unpack/run.sh" "$build" 1 176160768 >"$work/unpack168"
    cat "$work/unpack168"
}

measure_install() {
    section "whole installations: bench/install/run.sh"
    "$root/bench/install/run.sh" "$build" "$runs" $earlier >"$work/install"
    cat "$work/install"
}

measure_image() {
    section "installation onto a disk image: bench/image/run.sh"
    "$root/bench/image/run.sh" "$build" "$runs" $earlier >"$work/image"
    cat "$work/image"
}

# tar -x of the installation's files from one gzip-compressed archive, timed
# as run.sh times cp -r: until every process it started has ended.
measure_tar() {
    section "tar -xzf of the same files"
    ${CXX:-c++} -O2 -o "$work/whole_run" "$root/bench/install/whole_run.cpp"
    tar -czf "$work/payload.tar.gz" -C "$build/dist/high" payload
    for i in $(seq 1 "$runs"); do
        mkdir "$work/untar"
        "$work/whole_run" "$work/tar.times" tar -xzf "$work/payload.tar.gz" -C "$work/untar"
        rm -rf "$work/untar"
    done
    awk '{ print $1 }' "$work/tar.times" | median >"$work/tar"
    printf 'tar -xzf of the unpacked files %10ss\n' "$(cat "$work/tar")"
}

# --- Figures out of the reports ------------------------------------------------

# The decoder's table: KIND (text, binary, incompressible, payload) and a
# column: 2 ours, 3 installed, 4 byte-wise, 5 giflib, 6 to 8 their ratios.
lzw() { # KIND COLUMN [FILE]
    awk -v kind="$1" -v col="$2" '/^ns per code/ { exit }
        index($1, kind "/") == 1 && ($1 ~ /payload/ || $1 ~ /16777216/) { print $col; exit }' \
        "${3:-$work/lzw}"
}
per_code() { # KIND COLUMN: 2 ours, 3 installed
    awk -v kind="$1" -v col="$2" '/^ns per code/ { on = 1; next }
        on && index($1, kind "/") == 1 && ($1 ~ /payload/ || $1 ~ /16777216/) { print $col; exit }' "$work/lzw"
}
earlier_rates() { # KIND
    [ -f "$work/lzw.earlier" ] || return 0
    printf '; the earlier build %s / %s / %s MB/s' "$(lzw "$1" 2 "$work/lzw.earlier")" \
        "$(lzw "$1" 3 "$work/lzw.earlier")" "$(lzw "$1" 4 "$work/lzw.earlier")"
}
# bench/unpack/run.sh: KIND and a column: 2 tl5pack s, 3 giflib s, 4 ratio,
# 5 unpack KB, 6 pack KB, 7 giflib KB.
unpack() { # FILE KIND COLUMN
    awk -v kind="$2" -v col="$3" '$1 == kind { sub(/s$/, "", $col); print $col }' "$work/$1"
}
largest() { # FILE COLUMN: the largest of the three kinds
    for kind in text binary incompressible; do unpack "$1" "$kind" "$2"; done | sort -n | tail -1
}
# bench/install/run.sh
cp_time() { awk '/^cp -r of the unpacked files/ { sub(/s$/, "", $NF); print $NF }' "$work/install"; }
install_time() { # KIND (dos, os2, before-dos, before-os2)
    awk -v kind="($1)" '$1 == "install" && $2 == kind { sub(/s$/, "", $3); print $3 }' "$work/install"
}
calls() { # KIND
    awk -v kind="($1)" '/^system calls per file/ && $5 == kind { print $6 }' "$work/install"
}
# bench/image/run.sh
mcopy_time() { awk '/^mcopy -s/ { sub(/s$/, "", $NF); print $NF }' "$work/image"; }
image_time() { # LABEL: "install onto the image" or "the same, earlier build"
    awk -v label="$1" 'index($0, label) == 1 { sub(/s$/, "", $5); print $5 }' "$work/image"
}
cp_calls() { awk '/^system calls per file/ { sub(/\)$/, "", $NF); print $NF; exit }' "$work/install"; }

# --- Rows -----------------------------------------------------------------------

row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3" >>"$work/table"; }

decoder_row() { # KIND LABEL
    row "Decoder in memory, $2" \
        "$(lzw "$1" 2) MB/s in runs / $(lzw "$1" 3) MB/s as the writer drives it (a 2048-byte stream buffer, runs cut at each hundredth) / $(lzw "$1" 4) MB/s a byte per push$(earlier_rates "$1")" \
        "giflib $(lzw "$1" 5) MB/s ($(lzw "$1" 6)x / $(lzw "$1" 7)x / $(lzw "$1" 8)x)"
}

install_row() { # OS LABEL
    before=""
    [ -z "$earlier" ] ||
        before=" ($(seconds "$(install_time "before-$1")") s for the earlier build in the same turns)"
    m=$(install_time "$1")
    row "$2" "$(seconds "$m") s$before" \
        "\`cp -r\` $(seconds "$(cp_time)") s ($(ratio "$m" "$(cp_time)")x); \`tar -xzf\` of the same files $(seconds "$(cat "$work/tar")") s ($(ratio "$m" "$(cat "$work/tar")")x)"
}

image_row() {
    before=""
    [ -z "$earlier" ] ||
        before=" ($(seconds "$(image_time "the same, earlier build")") s for the earlier build in the same turns)"
    m=$(image_time "install onto the image")
    row "Headless installation as above, DOS, from floppy images onto a 16 MB FAT16 image, until every process has ended" \
        "$(seconds "$m") s$before" \
        "\`mcopy -s\` of the same files and \`sync\` of its image $(seconds "$(mcopy_time)") s ($(ratio "$m" "$(mcopy_time)")x)"
}

measure_decoder
measure_unpack
measure_install
measure_tar
measure_image

section "the README's speed table"
{
    echo "Measured on $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores shared with"
    echo "other work, on $(date -u +%Y-%m-%d) at $(git -C "$root" rev-parse --short HEAD), by"
    echo "\`bench/speed.sh BUILD $runs${earlier:+ EARLIER_BUILD}\` (Release build, medians of runs taking turns):"
    echo
    echo "| Figure | Ours | Beside it |"
    echo "|---|---|---|"
} >"$work/table"
decoder_row text "16 MiB text"
decoder_row binary "16 MiB binary-like"
decoder_row incompressible "16 MiB incompressible"
decoder_row payload "the sample set's packed files, each begun afresh"
row "Time per code, 16 MiB text / binary-like / incompressible, the sample set's files" \
    "$(per_code text 2) / $(per_code binary 2) / $(per_code incompressible 2) / $(per_code payload 2) ns in runs; $(per_code text 3) / $(per_code binary 3) / $(per_code incompressible 3) / $(per_code payload 3) ns as the writer drives it" \
    "one dependent table load and store per code: about 1 ns"
row "\`tl5pack unpack\`, whole process, 16 MiB text / binary / incompressible" \
    "$(unpack unpack16 text 2) / $(unpack unpack16 binary 2) / $(unpack unpack16 incompressible 2) s" \
    "giflib program $(unpack unpack16 text 3) / $(unpack unpack16 binary 3) / $(unpack unpack16 incompressible 3) s ($(unpack unpack16 text 4)x / $(unpack unpack16 binary 4)x / $(unpack unpack16 incompressible 4)x)"
row "Peak memory, 16 MiB / 168 MiB of data (the most of the three kinds)" \
    "\`tl5pack unpack\` $(mb "$(largest unpack16 5)") / $(mb "$(largest unpack168 5)") MB, \`tl5pack pack\` $(mb "$(largest unpack16 6)") / $(mb "$(largest unpack168 6)") MB" \
    "giflib program $(mb "$(largest unpack16 7)") / $(mb "$(largest unpack168 7)") MB"
install_row dos "Headless installation, both versions and optional files, DOS, until every process it started has ended"
install_row os2 "The same under OS/2"
image_row
row "System calls per installed file (strace -f, the whole run), DOS / OS/2" \
    "$(calls dos) / $(calls os2)" "\`cp -r\` $(cp_calls)"
cat "$work/table"
