/*
 * Wraps a file opened for change, passes the calls on to it, and gathers in touch_ what they
 * really did. close(), close_reporting() and the destructor all end in close_reporting(), where
 * closed_ lets the work run once. A touched file then yields one log record, its figures taken
 * from a fresh open when the log wants digests and otherwise from what the wrapped file's own
 * close reported.
 */
#include "machine/drives/recorded_file.hpp"

namespace machine {

RecordedFile::RecordedFile(std::unique_ptr<OpenFile> file, Drives& drives, ActivityLog& log,
                           std::string dos, Place where, VolumeId volume, FileTouch touch,
                           unsigned step)
    : file_(std::move(file)), drives_(drives), log_(log), dos_(std::move(dos)),
      where_(std::move(where)), volume_(volume), touch_(touch), step_(step) {}

RecordedFile::~RecordedFile() {
    // The result is lost here, so a caller that needs to know whether the close worked must close
    // first.
    if (!closed_) close();
}

FsResult RecordedFile::write(const void* data, std::size_t n, std::size_t& written) {
    const FsResult r = file_->write(data, n, written);
    // The count decides, not the result: a write that fails after storing part of its bytes has
    // still changed the file.
    if (written > 0) touch_.written = true;
    return r;
}

FsResult RecordedFile::set_stamps(const StampChange& change) {
    const FsResult r = file_->set_stamps(change);
    if (r.ok()) touch_.stamped = true;
    return r;
}

FsResult RecordedFile::close() {
    std::optional<ClosedFigures> after;
    return close_reporting(after);
}

FsResult RecordedFile::close_reporting(std::optional<ClosedFigures>& after) {
    after.reset();
    if (closed_) return {};
    // Set before the work, so that a close that fails is neither tried nor logged a second time.
    closed_ = true;
    // A disk taken out meanwhile leaves the record without figures rather
    // than another disk's.
    const bool present = drives_.present(volume_);
    // Taken while file_ is still open; the record needs it after the close.
    const FileKey key = file_->key();
    const FsResult r = file_->close_reporting(after);
    if (touch_.any()) {
        FileFacts facts;
        if (log_.digests()) {
            facts = facts_now();
        } else if (after && present) {
            facts.bytes = after->size;
            facts.dos_date = after->written.date;
            facts.dos_time = after->written.time;
        }
        if (!where_.image && where_.overlay.empty() && !where_.snapshot) {
            facts.device = key.device;
            facts.node = key.node;
        }
        log_.file_closed(dos_, where_, touch_, facts);
    }
    // Told even when nothing was touched or the close failed, so that no change begun at the open
    // is left pending.
    if (step_ != 0) log_.change_done(step_);
    return r;
}

// A disk taken out meanwhile leaves the file unread: its record then has
// no figures rather than another disk's.
FileFacts RecordedFile::facts_now() {
    FileFacts facts;
    const Resolved r = drives_.resolve(dos_);
    if (!r.error.ok() || !r.exists || r.volume != volume_) return facts;
    std::unique_ptr<OpenFile> f;
    OpenMode mode;
    mode.read = true;
    if (!drives_.open(r, mode, f).ok()) return facts;
    FileInfo info;
    if (f->info(info).ok()) {
        facts.bytes = info.size;
        facts.dos_date = info.written.date;
        facts.dos_time = info.written.time;
    }
    if (log_.digests()) {
        Sha256 sha;
        char buf[65536];
        std::size_t got = 0;
        while (f->read(buf, sizeof buf, got).ok() && got > 0) sha.update(buf, got);
        facts.sha256 = sha.hex();
    }
    f->close();
    return facts;
}

} // namespace machine
