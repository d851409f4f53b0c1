#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# `deps.sh test` adds the packages only the tests use.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev libncurses-dev libgtest-dev libgmock-dev
      libbenchmark-dev libcli11-dev nlohmann-json3-dev libgif-dev tmux
      dosfstools mtools fdisk) # the FAT image tests: mkfs.fat, mtools, fsck.fat, sfdisk
# socat: pseudo-terminal pairs standing in for serial lines; ncurses-base: the terminal
# descriptions the key tests read (xterm, rxvt, linux, screen, tmux).
test_pkgs=(socat ncurses-base)
for group in "$@"; do
  case "$group" in
    test) pkgs+=("${test_pkgs[@]}") ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 64 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
