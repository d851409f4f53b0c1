#!/usr/bin/env bash
# Builds the installer and runs it in this terminal on the default machine:
# DOS, drive A: holding the sample distribution set, drive C: on ./drive-c.
set -euo pipefail
cd "$(dirname "$0")/.."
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
if ! cmake --build build --target tl5ins tl5prog tl5_dist 2>&1 | progress; then
  cat "$log"
  exit 1
fi
echo "Built. Starting the installer."
exec ./build/tl5ins "$@"
