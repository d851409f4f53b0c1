# Sourced by the web tests: need WHAT CHECK... ends the test as skipped (77)
# when the check fails, the way a missing web toolchain is skipped, or as
# failed when TL5_WEB_REQUIRED is set (scripts/web.sh sets it: there the
# toolchain has just been installed).
need() {
  local what=$1
  shift
  if ! "$@" >/dev/null 2>&1; then
    echo "skipped: $what is missing (scripts/web.sh installs it)"
    [ -n "${TL5_WEB_REQUIRED:-}" ] && exit 1
    exit 77
  fi
}
faketime_library() {
  local f
  for f in /usr/lib/*/faketime/libfaketime.so.1; do
    [ -e "$f" ] && echo "$f" && return 0
  done
  return 1
}
