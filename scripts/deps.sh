#!/usr/bin/env bash
# Installs the Debian packages a task needs, when missing:
#   scripts/deps.sh demo   what building and running the demo needs
#   scripts/deps.sh test   the full build with tests, benchmarks, fuzzing and
#                          man pages (the default)
#   scripts/deps.sh web    the web page and its tests (scripts/web.sh)
set -euo pipefail
task=${1:-test}
# Building the programs and the sample disk sets (libssl-dev: the SHA-256 of
# the install log; libpng-dev, zlib1g-dev, libgif-dev and console-setup-linux's
# VGA fonts: the pictures and animations of tl5shot; dosfstools: the hard-disk
# image of demo.sh --images).
demo_pkgs=(cmake ninja-build g++ libncurses-dev libcli11-dev nlohmann-json3-dev libssl-dev
           libpng-dev zlib1g-dev libgif-dev console-setup-linux dosfstools)
# Everything else: the compilers and run-times of the sanitizer and fuzz
# builds, the test and benchmark libraries, the real tools the tests compare
# with (giflib and its giftext, tmux, GNU screen, asciinema, mkfs.fat, mtools,
# fsck.fat, sfdisk; socat for the pseudo-terminal pairs standing in for serial
# lines; ncurses-base for the terminal descriptions the key tests read; strace
# to kill a host at one of its writes and to watch how it opens files; 7zip,
# whose reader of FAT images lists creation and access dates; libdsk-utils'
# dsktrans for the ImageDisk and Teledisk files; mandoc to check the man
# pages).
test_pkgs=("${demo_pkgs[@]}" clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
           giflib-tools tmux screen asciinema mtools fdisk socat ncurses-base strace 7zip
           libdsk-utils
           mandoc)
# The web page: emscripten (Debian's, with its clang, binaryen and node
# modules), Chromium for the page's tests, libfaketime to stop the native
# run's clock where the page's is stopped, mtools to read the downloaded
# drive C:.
web_pkgs=("${demo_pkgs[@]}" emscripten chromium faketime mtools)
case $task in
  demo) pkgs=("${demo_pkgs[@]}") ;;
  test) pkgs=("${test_pkgs[@]}") ;;
  web) pkgs=("${web_pkgs[@]}") ;;
  # npm, where the machine's node came without it.
  web-npm) pkgs=(npm) ;;
  *) echo "usage: scripts/deps.sh [demo|test|web]" >&2; exit 64 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
