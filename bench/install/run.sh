#!/bin/sh
# Whole headless installations from the sample high-capacity set (both
# program versions and the optional files, under DOS and under OS/2), from
# the start until every process the run started has ended, against copying
# the same unpacked files with cp -r, timed the same way (whole_run.cpp). The
# kinds take turns run by run; the figures are medians of wall times and
# their ratio to cp -r (with the median of when the installer itself
# returned), the installer's peak memory, system calls per installed file (strace),
# where the wall time goes (perf's probes, as root: phases.sh) and where the
# installer's work goes (callgrind: instructions per phase).
# Run by hand; not part of CI.
#
# Usage: bench/install/run.sh [BUILD_DIR] [RUNS] [BEFORE_BUILD]
#   BUILD_DIR     a build holding tl5ins, tl5prog and dist/ (default: a Release
#                 build in build-bench beside the sources, made when missing)
#   RUNS          runs of each kind (default 20)
#   BEFORE_BUILD  another such build (an earlier version), timed in the same
#                 turns for a before/after comparison
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-20}
before=${3:-}

if [ ! -x "$build/tl5ins" ] || [ ! -d "$build/dist/high" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTL5_BENCH=OFF >/dev/null
    ninja -C "$build" -j 4 tl5ins tl5prog tl5_dist >/dev/null
fi
build=$(cd "$build" && pwd)
[ -z "$before" ] || before=$(cd "$before" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
whole_run="$work/whole_run"
${CXX:-c++} -O2 -o "$whole_run" "$root/bench/install/whole_run.cpp"
# Under DOS the installer rewrites install.bat on the disk in drive A:, so
# every run gets a fresh copy of the set, never the build's own.
sample="$build/dist/high"
dist="$work/dist"
fresh_disks() { rm -rf "$dist" && cp -r "$sample" "$dist"; }

# Yes to the other version, yes to the optional files, then the defaults:
# C:\TL5, the first modem, tone dialing, COM1, colour scheme A; disk 2 when asked.
keys="Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

install_once() { # BUILD OS RUN_DIR [WRAPPER...]
    b=$1 os=$2 dir=$3
    shift 3
    mkdir -p "$dir"
    (cd "$dir" && "$@" "$b/tl5ins" --headless --os "$os" --keys "$keys" \
        --disk "A:=$dist/disk1,format=1.2M" --disk "A:=$dist/disk2,format=1.2M" >/dev/null 2>&1)
}

check_install() { # RUN_DIR
    for f in "$dist"/payload/*; do
        name=$(basename "$f")
        case $name in install.*) continue ;; esac
        cmp -s "$f" "$1/drive-c/TL5/$name" || { echo "install differs at $name" >&2; exit 1; }
    done
}

timed_install() { # LABEL BUILD OS
    dir="$work/run"
    fresh_disks
    install_once "$2" "$3" "$dir" "$whole_run" "$work/times.$1"
    [ -f "$work/checked.$1" ] || { check_install "$dir" && : >"$work/checked.$1"; }
    rm -rf "$dir"
}

kinds="dos os2"
[ -z "$before" ] || kinds="$kinds before-dos before-os2"
for i in $(seq 1 "$runs"); do
    "$whole_run" "$work/times.cp" cp -r "$sample/payload" "$work/copy"
    rm -rf "$work/copy"
    for os in dos os2; do
        timed_install "$os" "$build" "$os"
        [ -z "$before" ] || timed_install "before-$os" "$before" "$os"
    done
done

for os in dos os2; do
    fresh_disks
    install_once "$build" "$os" "$work/mem" /usr/bin/time -f "%M" -o "$work/mem.$os"
    rm -rf "$work/mem"
done

# A times file has one line per run: the whole run, then when the command returned.
whole() { awk '{ print $1 }' "$work/times.$1" | median; }
returned() { awk '{ print $2 }' "$work/times.$1" | median; }
cp_median=$(whole cp)
files=$(ls "$sample/payload" | wc -l)
bytes=$(cat "$sample"/payload/* | wc -c)
echo "payload: $bytes bytes in $files files; $runs runs each, taking turns"
printf '%-28s %10s\n' "cp -r of the unpacked files" "${cp_median}s"
for kind in $kinds; do
    m=$(whole "$kind")
    ratio=$(awk "BEGIN { printf \"%.1f\", $m / $cp_median }")
    mem=""
    [ ! -f "$work/mem.$kind" ] || mem="  peak RSS $(tail -1 "$work/mem.$kind") KB"
    printf '%-28s %10s  %6sx cp -r%s  (the installer returned at %ss)\n' "install ($kind)" \
        "${m}s" "$ratio" "$mem" "$(returned "$kind")"
done

# System calls per installed file, the installer's against cp's.
if command -v strace >/dev/null; then
    calls() { awk '$NF == "total" { print $(NF-2) }' "$1"; }
    strace -f -c -o "$work/strace.cp" cp -r "$sample/payload" "$work/copy" && rm -rf "$work/copy"
    for kind in $kinds; do
        b=$build os=${kind#before-}
        [ "$kind" = "$os" ] || b=$before
        fresh_disks
        install_once "$b" "$os" "$work/st" strace -f -c -o "$work/strace.$kind"
        installed=$(find "$work/st/drive-c" -type f | wc -l)
        rm -rf "$work/st"
        printf 'system calls per file (%s)   %6.1f  (cp -r: %.1f)\n' "$kind" \
            "$(awk "BEGIN { print $(calls "$work/strace.$kind") / $installed }")" \
            "$(awk "BEGIN { print $(calls "$work/strace.cp") / $files }")"
    done
fi

# Where the wall time of one installation goes, phase by phase, for each
# build (probes need root).
if [ "$(id -u)" = 0 ] && command -v perf >/dev/null; then
    for os in dos os2; do
        echo "this build:"
        "$root/bench/install/phases.sh" "$build" "$os" 11 "$sample" "$keys" "$whole_run"
        if [ -n "$before" ]; then
            echo "the earlier build:"
            "$root/bench/install/phases.sh" "$before" "$os" 11 "$sample" "$keys" "$whole_run"
        fi
    done
fi

# Where the installer's own work goes, in instructions (callgrind): each
# phase's share, inclusive of what it calls; decoding is inside writing.
if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
    fresh_disks
    install_once "$build" dos "$work/cg" valgrind --tool=callgrind \
        --callgrind-out-file="$work/callgrind.out"
    rm -rf "$work/cg"
    callgrind_annotate --inclusive=yes --threshold=100 "$work/callgrind.out" >"$work/cg.txt" 2>/dev/null
    ir() { # FUNCTION...: the largest inclusive count among functions of these names
        for f in "$@"; do
            grep -E "[ :]$f\(" "$work/cg.txt" | head -1 | awk '{ gsub(",", "", $1); print $1 }'
        done | awk '{ s += $1 } END { print s + 0 }'
    }
    total=$(grep 'PROGRAM TOTALS' "$work/cg.txt" | awk '{ gsub(",", "", $1); print $1 }')
    installer=$(ir installer_main)
    startup=$(ir start_up)
    reading=$(ir read_phase)
    writing=$(ir write_phase)
    decoding=$(ir lzw_push_bytes lzw_push lzw_push_first)
    handoff=$(ir hand_off)
    engine=$(ir install_files)
    dialogs=$((installer - startup - engine - handoff))
    share() { awk "BEGIN { printf \"%5.1f%%\", 100 * $1 / $total }"; }
    echo "instructions of one install (dos): $total"
    printf '  %-34s %s\n' "process start, host set-up, exit" "$(share $((total - installer)))" \
        "start-up" "$(share "$startup")" "dialogs" "$(share "$dialogs")" \
        "reading" "$(share "$reading")" "decoding" "$(share "$decoding")" \
        "writing (less decoding)" "$(share $((writing - decoding)))" \
        "hand-off" "$(share "$handoff")"
fi
