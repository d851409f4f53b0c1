#!/usr/bin/env bash
# Builds the installer and runs it in this terminal on the default machine:
# DOS, drive A: holding the sample distribution set, drive C: on ./drive-c.
#   scripts/demo.sh [--images] [tl5ins options]
# --images: the sample set as 1.2M floppy images (made afresh in
# build/demo-images each time) and drive C: on the FAT16 image
# build/demo-images/drive-c.img (made once, kept like ./drive-c).
set -euo pipefail
cd "$(dirname "$0")/.."
images=0
if [ "${1-}" = --images ]; then
  images=1
  shift
fi
scripts/deps.sh demo
mkdir -p build
log=build/demo-build.log
echo "Building tl5ins, tl5prog and the sample disks (the first build takes a while; log: $log)"
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTL5_TESTS=OFF \
     -DTL5_BENCH=OFF >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
# Ninja's "[done/total] step" lines become one progress line on a terminal.
progress() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    case $line in
      \[*/*\]*)
        if [ -t 1 ]; then
          printf '\r\033[K  %.70s' "$line"
        else
          printf '  %s\n' "$line"
        fi
        ;;
    esac
  done
  [ -t 1 ] && printf '\r\033[K'
  return 0
}
targets=(tl5ins tl5prog tl5_dist)
[ $images = 1 ] && targets+=(tl5pack)
if ! cmake --build build --target "${targets[@]}" 2>&1 | progress; then
  cat "$log"
  exit 1
fi
if [ $images = 0 ]; then
  echo "Built. Starting the installer."
  exec ./build/tl5ins "$@"
fi
work=build/demo-images
mkdir -p "$work"
rm -f "$work"/disk*.img
./build/tl5pack mkdist --set high --images --out "$work" >/dev/null
if [ ! -e "$work/drive-c.img" ]; then
  # 16 MB, FAT16, as a small hard disk of the time was formatted.
  mkfs=$(PATH=$PATH:/usr/sbin:/sbin command -v mkfs.fat)
  "$mkfs" -C -F 16 -n DRIVE-C "$work/drive-c.img" 16384 >/dev/null
fi
disks=()
for d in "$work"/disk*.img; do disks+=(--disk "A:=$d"); done
echo "Built. Starting the installer on disk images ($work): $((${#disks[@]} / 2)) disks in A:, C: on drive-c.img."
echo "Afterwards: ./build/tl5pack ls $work/drive-c.img"
exec ./build/tl5ins "${disks[@]}" --drive "C:=$work/drive-c.img" "$@"
