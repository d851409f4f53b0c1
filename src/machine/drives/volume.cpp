/*
 * Reads a file through the volume's own virtual open(), so one body serves different media.
 */
#include "machine/drives/volume.hpp"

#include "machine/drives/read_to_end.hpp"

namespace machine {

FsResult Volume::read_whole(const DosParts& parts, const EntryInfo& at, std::string& out) {
    out.clear();
    OpenMode mode;
    mode.read = true;
    std::unique_ptr<OpenFile> file;
    if (const FsResult res = open(parts, at, mode, file); !res.ok()) return res;
    // at.size is only a hint: 100 expected bytes ask for 4096 at once, and a file grown since is
    // still read on.
    if (const FsResult res =
            read_to_end(at.size, out,
                        [&](char* into, std::size_t n, std::size_t, std::size_t& got) {
                            return file->read(into, n, got);
                        });
        !res.ok())
        return res;
    return file->close();
}

} // namespace machine
