// Reading a file's bytes to its end in as few reads as the size its lookup
// saw allows.
#pragma once

#include "machine/drives/fs_result.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace machine {

// Appends to out what read(into, n, at, got) gives, at = the bytes read so
// far, until a read comes back short. Each read asks for a byte more than
// expected: a read that comes back short has reached the end, so a file of
// the expected size takes one read. A failed read's result is given, out
// holding what came before it.
template <typename Read> FsResult read_to_end(std::uint64_t expected, std::string& out, Read read) {
    const std::size_t ask = std::max<std::size_t>(static_cast<std::size_t>(expected) + 1, 4096);
    for (;;) {
        const std::size_t had = out.size();
        out.resize(had + ask);
        std::size_t got = 0;
        const FsResult res = read(out.data() + had, ask, had, got);
        out.resize(had + got);
        if (!res.ok() || got < ask) return res;
    }
}

} // namespace machine
