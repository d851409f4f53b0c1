#!/usr/bin/env bash
# Builds the web page: build-web/index.html, one self-contained file (the
# program as WebAssembly, the page, the bundled sample set as disk images,
# the VGA font) that works from file:// and from any static server.
#   scripts/web.sh                build it
#   scripts/web.sh --serve [PORT] build it and serve it on 127.0.0.1 (port 8025)
#   scripts/web.sh --test         build it and run the web tests (CI)
# Installs what it needs from Debian when missing (scripts/deps.sh web), and
# for the tests the playwright-core of tests/web/package.json, which drives
# Debian's Chromium and never fetches a browser of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=build
port=8025
case ${1-} in
  "") ;;
  --serve) mode=serve; port=${2:-8025} ;;
  --test) mode=test ;;
  *) echo "usage: scripts/web.sh [--serve [PORT] | --test]" >&2; exit 64 ;;
esac
scripts/deps.sh web
build=${TL5_WEB_BUILD:-build-web}
log=$build/web-build.log
mkdir -p "$build"
echo "Building $build/index.html (log: $log)"
start=$(date +%s)
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTL5_BENCH=OFF &&
       cmake --build "$build" --target tl5_page tl5ins tl5prog tl5shot; } >"$log" 2>&1; then
  tail -40 "$log"
  exit 1
fi
if [ ! -e "$build/index.html" ]; then
  grep -m1 "No web page" "$log" || true
  exit 1
fi
echo "Built $build/index.html ($(du -k "$build/index.html" | cut -f1) KiB) in $(($(date +%s) - start)) s"
case $mode in
  serve)
    echo "Serving http://127.0.0.1:$port/index.html (Ctrl+C ends it)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$build" "$port"
    ;;
  test)
    if [ ! -d tests/web/node_modules/playwright-core ]; then
      command -v npm >/dev/null || scripts/deps.sh web-npm
      (cd tests/web && npm ci --no-audit --no-fund)
    fi
    TL5_WEB_REQUIRED=1 ctest --test-dir "$build" -L web --output-on-failure
    ;;
esac
