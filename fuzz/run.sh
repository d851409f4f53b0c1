#!/bin/sh
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for a bounded time. Usage: fuzz/run.sh [SECONDS_PER_TARGET]  (default 30)
# The build folder is build-fuzz beside the sources unless TL5_FUZZ_BUILD says.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TL5_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-30}
# Each target as FOLDER/NAME; its seeds are in fuzz-seeds/FOLDER.
targets="lzw/fuzz_lzw_decoder lzw/fuzz_lzw_runs lzw/fuzz_unpack fat/fuzz_fat_image preserved/fuzz_preserved serial/fuzz_modem_commands serial/fuzz_telnet serial/fuzz_terminal_screen"

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTL5_FUZZ=ON -DTL5_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
ninja -C "$build" $(for t in $targets; do basename "$t"; done) tl5pack

# Seeds of the decoders: packed streams of a few small inputs.
seeds="$build/fuzz-seeds"
mkdir -p "$seeds/lzw" "$seeds/fat" "$seeds/preserved"
printf 'a' >"$seeds/lzw/one"
printf 'abababababababab aaaaaaaaaaaaaaaaaaaaaaaa\r\n' >"$seeds/lzw/text"
head -c 3000 "$root/tools/pack/sample_content.cpp" >"$seeds/lzw/source"
for f in one text source; do "$build/tl5pack" pack "$seeds/lzw/$f" "$seeds/lzw/$f.bin"; done

# Seeds of the image layer, made by the real tools: a tiny FAT12 volume with a
# subdirectory and a long name, a 160K floppy without a BPB, the smallest
# FAT16 volume, and a FAT12 partition behind an MBR.
fat="$seeds/fat"
rm -f "$fat"/*.img
printf 'text\r\n' >"$fat/file.txt"
export MTOOLS_SKIP_CHECK=1
fill() {
    mmd -i "$1" ::DIR
    mcopy -i "$1" "$fat/file.txt" ::A.TXT
    mcopy -i "$1" "$fat/file.txt" "::DIR/A long name.txt"
}
mkfs.fat -C "$fat/tiny.img" 64 >/dev/null && fill "$fat/tiny.img"
truncate -s 160K "$fat/old.img" && mformat -f 160 -i "$fat/old.img" :: && fill "$fat/old.img"
dd if=/dev/zero of="$fat/old.img" bs=1 seek=11 count=51 conv=notrunc 2>/dev/null
mkfs.fat -C -F 16 -s 1 "$fat/fat16.img" 2100 >/dev/null && fill "$fat/fat16.img"
truncate -s 96K "$fat/mbr.img"
echo 'start=16, size=176, type=1' | sfdisk -q "$fat/mbr.img" >/dev/null
mkfs.fat --offset 16 "$fat/mbr.img" 88 >/dev/null && fill "$fat/mbr.img@@8K"
rm -f "$fat/file.txt"

# Seeds of the preserved formats, written by libdsk's dsktrans from a 360K
# floppy: a byte that picks the reader, then the file.
preserved="$seeds/preserved"
mkdir -p "$preserved"
printf 'text\r\n' >"$fat/file.txt"
mkfs.fat -C "$preserved/disk.img" 360 >/dev/null && fill "$preserved/disk.img"
rm -f "$fat/file.txt"
dsktrans -otype imd "$preserved/disk.img" "$preserved/old.imd" >/dev/null 2>&1
dsktrans -otype tele "$preserved/disk.img" "$preserved/old.td0" >/dev/null 2>&1
{ printf '\000'; cat "$preserved/old.imd"; } >"$preserved/imd"
{ printf '\001'; cat "$preserved/old.td0"; } >"$preserved/td0"
{ printf '\002'; cat "$preserved/old.td0"; } >"$preserved/td0-as-compressed"
{ printf '\003'; head -c 2000 "$fat/tiny.img"; } >"$preserved/stream"
rm -f "$preserved/disk.img" "$preserved/old.imd" "$preserved/old.td0"

# Seeds of the serial lines: command lines a program types, what telnet far
# ends and bulletin boards send.
serial="$seeds/serial"
mkdir -p "$serial"
printf 'ATZ\rATE0V1X4&C1&D2S0=1S7=30S12?\rATDT(555) 123-4567;\rA/AT\x08\x08X\r' >"$serial/commands"
printf 'AT%0300d\rATDhost.example.org:23\r' 0 >"$serial/long"
printf '\377\373\001\377\375\030\377\372\030\001\377\360hi\377\377\r\000x\0\0typed\r\377' >"$serial/telnet"
printf '\033[2J\033[1;33;44mWelcome\033[0m\r\n\033[6n\033[10;70H\333\333\033[s\033[K\033[u\t\a' >"$serial/board"

status=0
for entry in $targets; do
    target=$(basename "$entry")
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    log="$build/$target.log"
    # Inputs as large as the largest seed (libFuzzer would cut a whole FAT16 image).
    largest=$(for f in "$seeds/$(dirname "$entry")"/*; do wc -c <"$f"; done | sort -n | tail -1)
    [ "$largest" -ge 4096 ] || largest=4096
    if "$build/fuzz/$entry" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$largest" \
        -print_final_stats=1 "$corpus" "$seeds/$(dirname "$entry")" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} executions in ${seconds}s, no failure"
    else
        echo "$target: FAILED (see $log)"
        tail -40 "$log"
        status=1
    fi
done
exit $status
