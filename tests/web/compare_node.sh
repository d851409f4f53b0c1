#!/usr/bin/env bash
# The web build under node against the native build, byte for byte: the
# same key script on copies of the same disk images at the same paths, the
# host's clock stopped at the same second (libfaketime natively, the runner's
# own clock under node: files the program creates take the host's time). The
# screen logs, the install logs (digests from OpenSSL natively, Web Crypto
# under node), standard output and error, the exit status and every image
# afterwards must be the same. The web build runs twice, each time in a new
# instance, and must come out the same both times (statics start afresh).
# Host options after the keys go to both runs; with the machine's own modem
# (--com-modem) the line log is compared too, and the folder of the serial
# lines, which has a name of its own in each run, is one name in what the
# runs show.
#   compare_node.sh TL5INS NODE_RUNNER TL5INS_JS DISKS_DIR WORK_DIR OS KEYS [OPTION...]
set -euo pipefail
tl5ins=$1 runner=$2 program=$3 disks=$4 work=$5 os=$6 keys=$7
shift 7
. "$(dirname "$0")/prerequisites.sh"
need "libfaketime (Debian's faketime)" faketime_library
faketime_lib=$(faketime_library)
when="2024-05-06 07:08:10"
rm -rf "$work"
mkdir -p "$work/native" "$work/node"
images=(disk1.img disk2.img drive-c.img)
outputs=(screen.jsonl install.jsonl)

fresh() {
  for i in "${images[@]}"; do cp "$disks/$i" "$work/$i"; done
  for f in "${outputs[@]}"; do rm -f "$work/$f"; done
}
args=(--os "$os" --headless --disk "A:=$work/disk1.img" --disk "A:=$work/disk2.img"
      --drive "C:=$work/drive-c.img" --keys "$keys"
      --screen-log "$work/screen.jsonl" --install-log "$work/install.jsonl" "$@")
case " $* " in
  *" --com-modem "*)
    args+=(--com-log "$work/line.jsonl")
    outputs+=(line.jsonl)
    ;;
esac
keep() {
  for f in "${images[@]}" "${outputs[@]}"; do mv "$work/$f" "$work/$1/$f"; done
}

fresh
set +e
TZ=UTC FAKETIME="$when" LD_PRELOAD="$faketime_lib" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  "$tl5ins" "${args[@]}" >"$work/native/out" 2>"$work/native/err"
echo $? >"$work/native/status"
set -e
keep native

fresh
files=()
for f in "${images[@]}"; do files+=(--in "$work/$f" --out "$work/$f"); done
for f in "${outputs[@]}"; do files+=(--out "$work/$f"); done
set +e
TZ=UTC node "$runner" "$program" --again --now "$(TZ=UTC date -d "$when" +%s)000" "${files[@]}" -- \
  "${args[@]}" >"$work/node/out" 2>"$work/node/err"
echo $? >"$work/node/status"
set -e
keep node

status=0
for run in native node; do
  for f in out err screen.jsonl; do
    sed -i -E 's/tl5-lines-[A-Za-z0-9]{6}/tl5-lines-XXXXXX/g' "$work/$run/$f"
  done
done
for f in status out err "${outputs[@]}" "${images[@]}"; do
  if ! cmp -s "$work/native/$f" "$work/node/$f"; then
    echo "differs: $f ($(cmp "$work/native/$f" "$work/node/$f" 2>&1 | head -1))"
    status=1
  fi
done
echo "native status $(cat "$work/native/status"), node status $(cat "$work/node/status")"
if [ "$(cat "$work/native/status")" != 0 ]; then
  echo "the native run did not complete:"
  cat "$work/native/err"
  status=1
fi
[ $status = 0 ] && echo "the same: ${outputs[*]} ${images[*]} standard output and error"
exit $status
