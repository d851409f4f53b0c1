/*
 * Checks that decoded tracks share one geometry, lays their sectors into a flat image, and serves
 * that image from memory. assemble_tracks() goes over the tracks twice: the first pass settles
 * shape and numbering, the second copies. The refusals all come before the output is touched, so a
 * refused disk leaves it as it was.
 */
#include "machine/fat/preserved_disk.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace machine::fat {

namespace {

// The numbers a track's sectors run through: first .. first + count - 1.
bool numbered_from(const PreservedTrack& t, std::uint32_t& first) {
    // Needs at least one sector, which the caller checks. Repeated numbers count once: 1, 2, 2, 3
    // passes, while 1, 3 fails because 3 - 1 + 1 is not 2.
    std::vector<std::uint32_t> numbers;
    for (const auto& s : t.sectors) numbers.push_back(s.number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    first = numbers.front();
    return numbers.back() - first + 1 == numbers.size();
}

} // namespace

std::string assemble_tracks(const std::vector<PreservedTrack>& tracks, PreservedDisk& out) {
    DiskShape shape;
    std::uint32_t first = 0;
    bool seen = false;
    for (const PreservedTrack& t : tracks) {
        if (t.sectors.empty()) continue;
        std::uint32_t from = 0;
        if (!numbered_from(t, from))
            return "cylinder " + std::to_string(t.cylinder) + " head " + std::to_string(t.head) +
                   ": its sector numbers leave gaps";
        std::uint32_t count = 0;
        for (const auto& s : t.sectors) count = std::max(count, s.number - from + 1);
        if (seen &&
            (count != shape.sectors || t.sector_bytes != shape.sector_bytes || from != first))
            return "cylinder " + std::to_string(t.cylinder) + " head " + std::to_string(t.head) +
                   ": its sectors differ from the first track's (not a PC disk)";
        seen = true;
        shape.sectors = count;
        shape.sector_bytes = t.sector_bytes;
        first = from;
        shape.cylinders = std::max(shape.cylinders, t.cylinder + 1);
        shape.heads = std::max(shape.heads, t.head + 1);
    }
    if (!seen) return "no track holds a sector";
    const std::uint64_t track_bytes = std::uint64_t{shape.sectors} * shape.sector_bytes;
    const std::uint64_t total = track_bytes * shape.heads * shape.cylinders;
    if (total > MAX_PRESERVED_BYTES)
        return std::to_string(total) + " bytes of sectors: larger than any floppy";
    out.shape = shape;
    // The zeros remain wherever the copy below puts nothing, as for a track that was not recorded.
    out.bytes.assign(total, 0);
    for (const PreservedTrack& t : tracks) {
        // With 2 heads and 9 sectors of 512 bytes, cylinder 1 head 0 begins at 2 * 4608 = 9216;
        // sector 3 of a track numbered from 1 lies 1024 further on.
        const std::uint64_t base = (std::uint64_t{t.cylinder} * shape.heads + t.head) * track_bytes;
        for (const auto& s : t.sectors) {
            // Of a number recorded twice, the later copy with data wins; one without data never
            // blanks the other.
            if (!s.data) continue;
            std::memcpy(out.bytes.data() + base +
                            std::uint64_t{s.number - first} * shape.sector_bytes,
                        s.data->data(), shape.sector_bytes);
        }
    }
    return {};
}

PreservedSectors::PreservedSectors(PreservedDisk disk, int fd, std::string path)
    : disk_(std::move(disk)), fd_(fd), path_(std::move(path)) {
    struct stat st {};
    // Device and inode identify the file that was opened, for place() to compare with what its
    // path names later.
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
        device_ = st.st_dev;
        node_ = st.st_ino;
    }
}

// The sectors are in memory: a file removed meanwhile loses nothing, but
// the disk is no longer the one at its path all the same.
MediumPlace PreservedSectors::place() const {
    return path_.empty() ? MediumPlace::kept : place_of(path_, device_, node_);
}

PreservedSectors::~PreservedSectors() {
    if (fd_ >= 0) ::close(fd_);
}

bool PreservedSectors::read(std::uint64_t at, std::span<std::uint8_t> out) const {
    // Testing at first keeps the subtraction from wrapping below zero.
    if (at > disk_.bytes.size() || out.size() > disk_.bytes.size() - at) return false;
    std::memcpy(out.data(), disk_.bytes.data() + at, out.size());
    return true;
}

} // namespace machine::fat
