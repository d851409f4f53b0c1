/*
 * Lays a file of changed sectors over a read-only base. open() ties a lasting file to its base by
 * the header and has load() index the records, while snapshot() starts an empty, unnamed one.
 * After that data_ alone decides where a sector comes from: read() takes indexed sectors from the
 * file and the rest from the base, and write() passes whole sectors to put(), which rewrites or
 * appends a record and keeps data_ and end_ in step. An empty path_ marks a snapshot for sync()
 * and place().
 */
#include "machine/fat/sector_overlay.hpp"

#include "machine/fat/byte_order.hpp"
#include "machine/fat/image_file.hpp"
#include "machine/records/file_digest.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine::fat {

namespace {

constexpr char MAGIC[8] = {'T', 'L', '5', 'O', 'V', 'L', '1', '\n'};
constexpr std::uint64_t HEADER = 128;
// Record i begins at 128 + 520 * i, with its sector's bytes 8 further on.
constexpr std::uint64_t RECORD = 8 + OVERLAY_SECTOR;

// magic, sector size (4), header size (4), base size (8), base SHA-256 (64 hex digits).
std::array<std::uint8_t, HEADER> header_for(std::uint64_t base_bytes, const std::string& digest) {
    // The fields end at byte 88; the rest stays zero, and open() compares those bytes too.
    std::array<std::uint8_t, HEADER> h{};
    std::memcpy(h.data(), MAGIC, sizeof MAGIC);
    put32(h.data() + 8, OVERLAY_SECTOR);
    put32(h.data() + 12, HEADER);
    put64(h.data() + 16, base_bytes);
    std::memcpy(h.data() + 24, digest.data(), std::min<std::size_t>(digest.size(), 64));
    return h;
}

// The header of a new overlay file goes in under a temporary name, so that
// the file at path is whole from the start; a link never replaces another
// process's.
std::string create(const std::string& path, const std::array<std::uint8_t, HEADER>& header) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::strerror(errno);
    // mkstemp makes the file private; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // The header must be on disk before the link gives the file its real name, or a crash could
    // leave an incomplete file at path.
    const bool written = pwrite_all(fd, 0, header) && ::fsync(fd) == 0;
    // Saved at once, because the close and unlink below may change errno.
    const int err = errno;
    ::close(fd);
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    const int link_err = errno;
    ::unlink(temp.c_str());
    if (!written) return std::strerror(err);
    // EEXIST counts as success: another process made the file first, and open() goes on to check
    // that file's header.
    if (!linked && link_err != EEXIST) return std::strerror(link_err);
    return {};
}

std::string describe(std::uint64_t bytes, const std::string& digest) {
    return std::to_string(bytes) + " bytes, SHA-256 " + digest.substr(0, 16) + "...";
}

} // namespace

std::string source_digest(const SectorSource& source) {
    Sha256 sha;
    std::vector<std::uint8_t> buf(1 << 16);
    for (std::uint64_t at = 0; at < source.bytes(); at += buf.size()) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), source.bytes() - at));
        // An empty string tells open() that the base could not be read; a partial digest would
        // name the wrong disk.
        if (!source.read(at, std::span(buf.data(), n))) return {};
        sha.update(buf.data(), n);
    }
    return sha.hex();
}

std::unique_ptr<SectorOverlay> SectorOverlay::open(std::unique_ptr<SectorSource> base,
                                                   const std::string& path, bool readonly,
                                                   std::string& error) {
    // Every open reads the whole base once, so the cost grows with the disk's size.
    const std::string digest = source_digest(*base);
    if (digest.empty()) {
        error = "the base cannot be read";
        return nullptr;
    }
    const auto header = header_for(base->bytes(), digest);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (readonly || errno != ENOENT) {
            error = "the overlay " + path + ": " + std::strerror(errno);
            return nullptr;
        }
        if (std::string why = create(path, header); !why.empty()) {
            error = "cannot make the overlay " + path + ": " + why;
            return nullptr;
        }
    }
    const int fd =
        open_locked(path, readonly ? O_RDONLY : O_RDWR, readonly ? LOCK_SH : LOCK_EX, error);
    if (fd < 0) {
        error = "the overlay " + path + ": " + error;
        return nullptr;
    }
    // From here the object owns the base and the descriptor: each later return closes the file,
    // and the size has to be asked of o because base has been moved from.
    std::unique_ptr<SectorOverlay> o(new SectorOverlay(std::move(base), fd, readonly));
    o->path_ = path;
    struct stat opened {};
    ::fstat(fd, &opened);
    // Taken from the descriptor, not from the stat above, so that place() compares against the
    // very file that is locked.
    o->device_ = opened.st_dev;
    o->node_ = opened.st_ino;
    std::array<std::uint8_t, HEADER> found{};
    if (!pread_all(fd, 0, found) || std::memcmp(found.data(), MAGIC, sizeof MAGIC) != 0 ||
        get32(found.data() + 8) != OVERLAY_SECTOR || get32(found.data() + 12) != HEADER) {
        error = path + " is not an overlay of a disk image";
        return nullptr;
    }
    if (found != header) {
        const std::string theirs(reinterpret_cast<const char*>(found.data() + 24), 64);
        error = "the overlay " + path + " belongs to another disk (" +
                describe(get64(found.data() + 16), theirs) + "), not this one (" +
                describe(o->bytes(), digest) + ")";
        return nullptr;
    }
    // Runs only once the header has matched, since record numbers mean nothing on another disk.
    // Success also clears error.
    error = o->load();
    if (!error.empty()) return nullptr;
    return o;
}

std::unique_ptr<SectorOverlay> SectorOverlay::snapshot(std::unique_ptr<SectorSource> base,
                                                       std::string& error) {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // O_TMPFILE makes a file that never has a name. Where the file system does not support it, a
    // named file is made and unlinked at once.
    int fd = ::open(temp.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = (temp / "tl5-snapshot-XXXXXX").string();
        fd = ::mkstemp(name.data());
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) {
        error = std::string("cannot make a snapshot file: ") + std::strerror(errno);
        return nullptr;
    }
    // No digest of the base is taken, as an unnamed file is not opened again and this header is
    // never compared.
    const auto header = header_for(base->bytes(), std::string(64, '0'));
    std::unique_ptr<SectorOverlay> o(new SectorOverlay(std::move(base), fd, false));
    if (!pwrite_all(fd, 0, header)) {
        error = std::string("cannot write a snapshot file: ") + std::strerror(errno);
        return nullptr;
    }
    // load() does not run for a snapshot, so the append position is set here.
    o->end_ = HEADER;
    return o;
}

SectorOverlay::~SectorOverlay() {
    if (fd_ >= 0) ::close(fd_);
}

// Indexes the whole records and sets the append position. A file of 1268 bytes has records at 128
// and 648; the 100 bytes from 1168 on are too few for a third, so end_ becomes 1168. A read-only
// overlay ignores such a tail and leaves it in the file.
std::string SectorOverlay::load() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::strerror(errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Rounded up, so that a base of 1000 bytes has 2 sectors.
    const std::uint64_t sectors = (bytes() + OVERLAY_SECTOR - 1) / OVERLAY_SECTOR;
    std::uint64_t at = HEADER;
    for (std::array<std::uint8_t, 8> number{}; at + RECORD <= size; at += RECORD) {
        if (!pread_all(fd_, at, number)) return std::strerror(errno);
        const std::uint64_t n = get64(number.data());
        if (n >= sectors)
            return "the overlay names sector " + std::to_string(n) + " past the disk's end";
        data_[n] = at + 8;
    }
    end_ = at;
    // A record cut short by a killed writer is dropped, so that the next
    // one lands where it belongs.
    if (!readonly_ && at != size && ::ftruncate(fd_, static_cast<off_t>(at)) != 0)
        return std::strerror(errno);
    return {};
}

// n must be below the disk's sector count, or the subtraction for have wraps; read() and write()
// ensure it by their range checks. On a base of 1000 bytes, sector 1 takes 488 bytes from the base
// and 24 zeros.
bool SectorOverlay::sector(std::uint64_t n, std::uint8_t* out) const {
    const auto it = data_.find(n);
    if (it != data_.end()) return pread_all(fd_, it->second, std::span(out, OVERLAY_SECTOR));
    const std::uint64_t from = n * OVERLAY_SECTOR;
    const std::size_t have =
        static_cast<std::size_t>(std::min<std::uint64_t>(OVERLAY_SECTOR, bytes() - from));
    std::memset(out + have, 0, OVERLAY_SECTOR - have);
    return base_->read(from, std::span(out, have));
}

// A new sector's number and bytes go out as one record, and data_ and end_ change only after that
// succeeds. A failed append is therefore not indexed, and the next one starts at the same offset.
bool SectorOverlay::put(std::uint64_t n, const std::uint8_t* bytes) {
    const auto it = data_.find(n);
    if (it != data_.end()) return pwrite_all(fd_, it->second, std::span(bytes, OVERLAY_SECTOR));
    std::array<std::uint8_t, RECORD> record{};
    put64(record.data(), n);
    std::memcpy(record.data() + 8, bytes, OVERLAY_SECTOR);
    if (!pwrite_all(fd_, end_, record)) return false;
    data_[n] = end_ + 8;
    end_ += RECORD;
    return true;
}

bool SectorOverlay::read(std::uint64_t at, std::span<std::uint8_t> out) const {
    if (at > bytes() || out.size() > bytes() - at) return false;
    std::array<std::uint8_t, OVERLAY_SECTOR> buf{};
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t pos = at + done;
        const std::uint64_t n = pos / OVERLAY_SECTOR;
        const std::size_t within = static_cast<std::size_t>(pos % OVERLAY_SECTOR);
        // Sectors the overlay does not hold come from the base in one read.
        auto next = data_.lower_bound(n);
        // With only sector 5 changed, a read of 4096 bytes at 1024 takes 1536 from the base up to
        // 2560, then 512 from the overlay, then the last 2048 from the base.
        if (next == data_.end() || next->first != n) {
            const std::uint64_t stop =
                next == data_.end() ? at + out.size()
                                    : std::min(at + out.size(), next->first * OVERLAY_SECTOR);
            const std::size_t len = static_cast<std::size_t>(stop - pos);
            if (!base_->read(pos, out.subspan(done, len))) return false;
            done += len;
            continue;
        }
        const std::size_t len = std::min(out.size() - done, OVERLAY_SECTOR - within);
        if (!sector(n, buf.data())) return false;
        std::memcpy(out.data() + done, buf.data() + within, len);
        done += len;
    }
    return true;
}

bool SectorOverlay::write(std::uint64_t at, std::span<const std::uint8_t> data) {
    if (readonly_ || at > bytes() || data.size() > bytes() - at) return false;
    // Set before any transfer, so that a write failing halfway still has its finished sectors
    // synced.
    written_ = true;
    std::array<std::uint8_t, OVERLAY_SECTOR> buf{};
    std::size_t done = 0;
    while (done < data.size()) {
        const std::uint64_t pos = at + done;
        const std::uint64_t n = pos / OVERLAY_SECTOR;
        const std::size_t within = static_cast<std::size_t>(pos % OVERLAY_SECTOR);
        const std::size_t len = std::min(data.size() - done, OVERLAY_SECTOR - within);
        // A partial sector is completed with its present contents first, since a record holds a
        // whole sector: 20 bytes at 500 change 12 bytes of sector 0 and 8 of sector 1.
        if (len != OVERLAY_SECTOR && !sector(n, buf.data())) return false;
        std::memcpy(buf.data() + within, data.data() + done, len);
        if (!put(n, buf.data())) return false;
        done += len;
    }
    return true;
}

bool SectorOverlay::sync() {
    // A snapshot's changes never outlive the run: nothing to make durable.
    if (!written_ || path_.empty()) return true;
    if (::fsync(fd_) != 0) return false;
    // Cleared only after fsync succeeds, so a failed sync is tried again on the next call.
    written_ = false;
    return true;
}

MediumPlace SectorOverlay::place() const {
    const MediumPlace base = base_->place();
    // A base that is no longer in place decides the answer; the overlay's own file is looked at
    // only when the base is kept.
    if (base != MediumPlace::kept || path_.empty()) return base;
    return place_of(path_, device_, node_);
}

// Lists each sector that has a record, even one written with the same bytes as the base's; the
// map's order makes the numbers ascend.
std::vector<std::uint64_t> SectorOverlay::changed() const {
    std::vector<std::uint64_t> out;
    for (const auto& [n, at] : data_) out.push_back(n);
    return out;
}

} // namespace machine::fat
