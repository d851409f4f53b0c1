#!/usr/bin/env bash
# What the web build cannot reach is refused as an unusable option is: one
# line, status 64, before anything runs.
#   refusals.sh NODE_RUNNER TL5INS_JS
set -uo pipefail
runner=$1 program=$2
status=0
check() {
  local expected=$1
  shift
  local err
  err=$(node "$runner" "$program" -- --headless "$@" 2>&1 >/dev/null)
  local got=$?
  if [ $got != 64 ] || [ "$err" != "$expected" ]; then
    echo "FAIL: $*: status $got, said: $err"
    status=1
  else
    echo "ok: $*"
  fi
}
check "tl5ins: --com-device COM1=/dev/ttyS0: host serial devices cannot be reached from the web build; see tl5ins --help" \
  --com-device COM1=/dev/ttyS0
# TCP lines, and a modem's listening port: the modem itself is there.
check "tl5ins: --com-device COM1=tcp:example.org:23: TCP lines cannot be reached from the web build; see tl5ins --help" \
  --com-device COM1=tcp:example.org:23
check "tl5ins: --com-device COM3=listen:2323: TCP lines cannot be reached from the web build; see tl5ins --help" \
  --com-device COM3=listen:2323
check "tl5ins: --com-modem COM2,telnet,listen=2323: listen=2323: TCP lines cannot be reached from the web build; see tl5ins --help" \
  --com-modem COM2,telnet,listen=2323
exit $status
