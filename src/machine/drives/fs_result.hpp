// The outcome of every call on a drive, a volume or a file opened on one: a
// DOS error number that the drives decide themselves, or a host errno that
// the platform layer translates.
#pragma once

#include "errors/dos_errors.hpp"

namespace machine {

struct FsResult {
    int dos = NO_ERROR; // decided by the drives
    int host_errno = 0; // a host call failed with this errno

    FsResult() = default;
    // A DOS error by its name, as in `return ERROR_ACCESS_DENIED;`.
    FsResult(DosError error) : dos(error) {}
    static FsResult host(int err) {
        FsResult r;
        r.host_errno = err;
        return r;
    }

    bool ok() const { return dos == NO_ERROR && host_errno == 0; }
    bool operator==(const FsResult&) const = default;
};

} // namespace machine
