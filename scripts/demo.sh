#!/usr/bin/env bash
# Builds the installer and runs it in this terminal on the default machine:
# DOS, drive A: holding the sample distribution set, drive C: on ./drive-c.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTL5_BENCH=OFF >/dev/null
if ! cmake --build build --target tl5ins tl5prog tl5_dist >build/demo-build.log 2>&1; then
  cat build/demo-build.log
  exit 1
fi
exec ./build/tl5ins "$@"
