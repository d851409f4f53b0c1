#!/usr/bin/env bash
# The page test (page_test.js) with what it needs: Debian's Chromium, the
# playwright-core of package.json beside it (npm ci), libfaketime, mtools
# and fsck.fat.
#   page_test.sh INDEX_HTML TL5INS TL5SHOT DISKS_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prerequisites.sh"
need "Debian's chromium" sh -c 'command -v chromium || [ -n "${TL5_CHROMIUM:-}" ]'
need "playwright-core (npm ci in tests/web)" test -d "$here/node_modules/playwright-core"
need "libfaketime (Debian's faketime)" faketime_library
need "mtools" command -v mdir
need "fsck.fat" sh -c 'PATH=$PATH:/usr/sbin:/sbin command -v fsck.fat'
exec node "$here/page_test.js" "$@"
