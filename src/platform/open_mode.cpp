#include "platform/open_mode.hpp"

namespace platform {

namespace {

// Whether sharing mode `share` (of one open) lets an open with `mode` in.
bool admits(USHORT share, USHORT mode) {
    switch (share & OPEN_SHARE_MASK) {
    case OPEN_SHARE_DENYREADWRITE: return false;
    case OPEN_SHARE_DENYWRITE: return !open_writes(mode);
    case OPEN_SHARE_DENYREAD: return !open_reads(mode);
    default: return true;
    }
}

} // namespace

bool sharing_allows(USHORT held, USHORT wanted) {
    return admits(held, wanted) && admits(wanted, held);
}

} // namespace platform
