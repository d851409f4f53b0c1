#include "machine/volume.hpp"

#include <algorithm>

namespace machine {

FsResult Volume::read_whole(const DosParts& parts, const EntryInfo& at, std::string& out) {
    out.clear();
    OpenMode mode;
    mode.read = true;
    std::unique_ptr<OpenFile> file;
    if (const FsResult res = open(parts, at, mode, file); !res.ok()) return res;
    // Asked for a byte more than the lookup saw: a read that comes back
    // short has reached the end, so a file that did not change takes one read.
    const std::size_t ask = std::max<std::size_t>(static_cast<std::size_t>(at.size) + 1, 4096);
    for (;;) {
        const std::size_t had = out.size();
        out.resize(had + ask);
        std::size_t got = 0;
        const FsResult res = file->read(out.data() + had, ask, got);
        out.resize(had + got);
        if (!res.ok()) return res;
        if (got < ask) break;
    }
    return file->close();
}

} // namespace machine
