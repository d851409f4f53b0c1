// DosOpen's access and sharing rule, the same for files and devices.
#pragma once

#include "platform/os2.hpp"

namespace platform {

inline constexpr USHORT OPEN_ACCESS_MASK = 0x0007;
inline constexpr USHORT OPEN_SHARE_MASK = 0x0070;

inline bool open_reads(USHORT mode) {
    return (mode & OPEN_ACCESS_MASK) != OPEN_ACCESS_WRITEONLY;
}
inline bool open_writes(USHORT mode) {
    return (mode & OPEN_ACCESS_MASK) != OPEN_ACCESS_READONLY;
}
// One of the three access modes.
inline bool valid_access(USHORT mode) {
    return (mode & OPEN_ACCESS_MASK) <= OPEN_ACCESS_READWRITE;
}
// Exactly one of the four sharing modes, as DosOpen takes it (the run-time
// library's opens give none and share as if denying nothing).
inline bool valid_sharing(USHORT mode) {
    const USHORT share = mode & OPEN_SHARE_MASK;
    return share >= OPEN_SHARE_DENYREADWRITE && share <= OPEN_SHARE_DENYNONE;
}

// Whether something held open with mode `held` and a new open with `wanted`
// may both have it: each one's sharing admits the other's access.
bool sharing_allows(USHORT held, USHORT wanted);

} // namespace platform
