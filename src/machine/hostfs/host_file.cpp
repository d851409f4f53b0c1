/*
 * Serves one open file through a host descriptor while asking the host as little as it can. The
 * length is kept here and holds only while the volume's write count equals the mark taken with it;
 * otherwise it is asked again. Small reads on a handle not open to write come from a buffer with
 * the rest of the file, and meanwhile the host's offset runs ahead of position_, which read and
 * seek reconcile. Writes pass the volume's space limit first, and closing a writer tells the
 * volume's space and names.
 */
#include "machine/hostfs/host_file.hpp"

#include "machine/hostfs/host_volume.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

// Rounds n up to a multiple of unit, which must not be 0: 5000 with unit 4096 gives 9095 / 4096 =
// 2 units, 8192; 0 stays 0.
std::uint64_t round_up(std::uint64_t n, std::uint64_t unit) {
    return (n + unit - 1) / unit * unit;
}

// A stamp not given becomes UTIME_OMIT, which makes futimens leave that time alone. valid is only
// ever lowered, so one flag can gather the outcome of several calls.
timespec host_time(const std::optional<DosStamp>& s, bool& valid) {
    timespec ts{};
    if (!s) {
        ts.tv_nsec = UTIME_OMIT;
        return ts;
    }
    std::time_t when = 0;
    valid = valid && from_dos_stamp(*s, when);
    ts.tv_sec = when;
    return ts;
}

// The most a file opened to read takes ahead of what was asked.
constexpr std::uint64_t READ_AHEAD = 256 * 1024;

std::uint64_t length_of(const struct stat& st) {
    return static_cast<std::uint64_t>(st.st_size);
}

} // namespace

HostFile::HostFile(std::shared_ptr<HostVolume> volume, int fd, std::string dir, bool writes,
                   bool append, std::optional<FileKey> key, std::uint64_t length)
    : volume_(std::move(volume)), fd_(fd), dir_(std::move(dir)), writes_(writes), append_(append),
      key_(key), length_(length), writes_mark_(volume_->writes()) {
    if (writes_) volume_->names().writer_opened(dir_);
}

// A write through another handle of the volume moves the count away from the mark, and the kept
// length then no longer counts.
bool HostFile::length_known() const {
    return length_ && writes_mark_ == volume_->writes();
}

// Whether the length is known is settled before anything moves. With length 100 and position 90,
// 20 bytes give 110 for both; in append mode they land at the end instead, giving 120 for both.
void HostFile::wrote(std::size_t n) {
    landed_.reset(); // the host stamps the write with the time
    const bool known = length_known();
    if (!append_) position_ += n;
    if (!known) {
        length_.reset();
        return;
    }
    if (append_) position_ = *length_ + n;
    length_ = std::max(*length_, position_);
}
HostFile::~HostFile() {
    if (fd_ >= 0) close();
}

FileKey HostFile::key() const {
    if (!key_) {
        struct stat st {};
        ::fstat(fd_, &st);
        key_ = FileKey{0, st.st_dev, st.st_ino};
    }
    return *key_;
}

// One host read, repeated only when a signal interrupts it. It may give fewer bytes than asked,
// and got 0 with success is the end of the file.
FsResult HostFile::read_host(char* data, std::size_t n, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t k = ::read(fd_, data, n);
        if (k >= 0) {
            got = static_cast<std::size_t>(k);
            return {};
        }
        if (errno != EINTR) return FsResult::host(errno);
    }
}

bool HostFile::drop_ahead() {
    if (ahead_at_ == ahead_size_) return true;
    ahead_size_ = 0;
    ahead_at_ = 0;
    // The host's position is past what was read ahead.
    return ::lseek(fd_, static_cast<off_t>(position_), SEEK_SET) >= 0;
}

// In a file of 1000 bytes, a first read of 100 fetches all 1000: the host stands at 1000,
// position_ at 100. A following read of 950 takes the 900 left in the buffer, then asks the host
// for 50 more and gets none, so got is 900.
FsResult HostFile::read(void* data, std::size_t n, std::size_t& got) {
    got = 0;
    auto* out = static_cast<char*>(data);
    // What was read ahead holds while the machine writes nothing here.
    if (ahead_at_ < ahead_size_ && !length_known() && !drop_ahead()) return FsResult::host(errno);
    // An unknown length, or a position at or past the end, gives 0, which also rules out reading
    // ahead below.
    const std::uint64_t rest = length_known() && position_ < *length_ ? *length_ - position_ : 0;
    if (ahead_at_ == ahead_size_ && !writes_ && n < rest && rest <= READ_AHEAD) {
        // A program that reads a file in pieces takes the rest of it in
        // one host read.
        // Not zero-filled first: the read fills what is used.
        ahead_.reset(new char[static_cast<std::size_t>(rest)]);
        std::size_t filled = 0;
        if (const FsResult r = read_host(ahead_.get(), static_cast<std::size_t>(rest), filled);
            !r.ok()) {
            ahead_size_ = 0;
            return r;
        }
        ahead_size_ = filled;
        ahead_at_ = 0;
    }
    if (ahead_at_ < ahead_size_) {
        got = std::min(n, ahead_size_ - ahead_at_);
        std::memcpy(out, ahead_.get() + ahead_at_, got);
        ahead_at_ += got;
        position_ += got;
        if (ahead_at_ == ahead_size_) {
            ahead_size_ = 0;
            ahead_at_ = 0;
        }
        if (got == n) return {};
    }
    std::size_t more = 0;
    const FsResult r = read_host(out + got, n - got, more);
    got += more;
    position_ += more;
    return r;
}

FsResult HostFile::write_all(const char* data, std::size_t n, std::size_t& written) {
    // Asked before note_write, and the mark taken anew after it, so that this handle's own write
    // does not make its length unknown.
    const bool known = length_known();
    volume_->note_write();
    if (known) writes_mark_ = volume_->writes();
    while (written < n) {
        const ssize_t k = ::write(fd_, data + written, n - written);
        if (k < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            // Part of the data may have landed before the failure, so neither the length nor the
            // stamp can be relied on; written still tells how much went out.
            length_.reset();
            landed_.reset();
            volume_->space_state().changed();
            return FsResult::host(err);
        }
        written += static_cast<std::size_t>(k);
    }
    wrote(written);
    return {};
}

FsResult HostFile::write(const void* data, std::size_t n, std::size_t& written) {
    written = 0;
    if (n == 0) return {};
    const auto* p = static_cast<const char*>(data);
    HostSpace& space = volume_->space_state();
    // A medium that caps nothing takes every byte: no need to find where
    // the write lands.
    if (!space.limited()) return write_all(p, n, written);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return FsResult::host(errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // An appending write lands at the end of the file wherever the host's offset stands.
    const off_t at = append_ ? st.st_size : ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return FsResult::host(errno);
    const std::uint64_t end = static_cast<std::uint64_t>(at) + n;
    // A folder that went away meanwhile takes no more.
    struct stat root {};
    const bool there = ::stat(volume_->root().c_str(), &root) == 0;
    // Asking for at least the present size means that overwriting inside the file never asks to
    // shrink it. Without the folder, only bytes within the present size are let through.
    const std::uint64_t reach =
        there ? space.grow(volume_->root(), size, std::max(end, size)) : size;
    std::size_t allowed = n;
    // With at 900 and n 300, end is 1200; a reach of 1100 allows 200 bytes, and the caller gets
    // those 200 in written along with ERROR_DISK_FULL.
    if (reach < end) allowed = reach > static_cast<std::uint64_t>(at) ? reach - at : 0;
    if (const FsResult r = write_all(p, allowed, written); !r.ok()) return r;
    return written < n ? ERROR_DISK_FULL : FsResult{};
}

FsResult HostFile::seek(std::int64_t offset, Whence whence, std::uint64_t& position) {
    int how = whence == Whence::start ? SEEK_SET : whence == Whence::current ? SEEK_CUR : SEEK_END;
    if (ahead_at_ < ahead_size_) {
        // The host is past what was read ahead: from here is from position_.
        ahead_size_ = 0;
        ahead_at_ = 0;
        // Only a seek from the current position depends on the host's offset. With the host at
        // 1000 and position_ at 100, a move of +20 becomes an absolute seek to 120.
        if (how == SEEK_CUR) {
            offset += static_cast<std::int64_t>(position_);
            how = SEEK_SET;
        }
    }
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), how);
    if (at < 0) return FsResult::host(errno);
    position = position_ = static_cast<std::uint64_t>(at);
    return {};
}

FsResult HostFile::size(std::uint64_t& out) {
    if (length_known()) {
        out = *length_;
        return {};
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return FsResult::host(errno);
    out = length_of(st);
    length_ = out;
    // The mark goes with the length: without it the length just learnt would still count as
    // unknown.
    writes_mark_ = volume_->writes();
    return {};
}

FsResult HostFile::info(FileInfo& out) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return FsResult::host(errno);
    // The host keeps no creation time; the last write stands in.
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.allocated = round_up(out.size, volume_->cluster_bytes());
    out.written = to_dos_stamp(st.st_mtime);
    out.accessed = to_dos_stamp(st.st_atime);
    out.created = out.written;
    out.readonly = (st.st_mode & S_IWUSR) == 0;
    return {};
}

FsResult HostFile::set_stamps(const StampChange& change) {
    bool valid = true;
    const timespec times[2] = {host_time(change.accessed, valid), host_time(change.written, valid)};
    // Checked before the host is asked, so one bad stamp leaves both times as they were.
    if (!valid) return ERROR_INVALID_PARAMETER;
    if (::futimens(fd_, times) != 0) return FsResult::host(errno);
    // What the host shows of it, as info() would read it back.
    if (change.written) landed_ = to_dos_stamp(times[1].tv_sec);
    return {};
}

// The figures are gathered before the close, as they need the descriptor. The kept length and
// stamp spare an fstat when both are known; if info fails, after stays empty, and the result is
// that of the close alone.
FsResult HostFile::close_reporting(std::optional<ClosedFigures>& after) {
    after.reset();
    // Closing a host file changes none of its figures.
    if (fd_ >= 0 && length_known() && landed_) {
        after = ClosedFigures{*length_, *landed_};
    } else if (FileInfo info; fd_ >= 0 && this->info(info).ok()) {
        after = ClosedFigures{info.size, info.written};
    }
    return close();
}

FsResult HostFile::close() {
    // A second close does nothing and succeeds, so the destructor can follow an explicit close and
    // writer_closed answers writer_opened just once.
    if (fd_ < 0) return {};
    const int rc = ::close(fd_);
    // Saved at once, since the calls to the volume below may change errno.
    const int err = errno;
    fd_ = -1;
    if (writes_) {
        volume_->space_state().changed();
        volume_->names().writer_closed(dir_);
    }
    return rc == 0 ? FsResult{} : FsResult::host(err);
}

} // namespace machine
