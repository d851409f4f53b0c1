// A file opened to change it, as the activity log sees it: what was done to
// it is noted as it happens, and at the close the log hears what the file
// holds then (read back through its volume, so images count like folders).
// A file that was there before the open was told as a change begun; the
// close says it is done.
#pragma once

#include "machine/drives/drives.hpp"
#include "machine/drives/open_file.hpp"
#include "machine/records/activity_log.hpp"

#include <memory>
#include <string>

namespace machine {

class RecordedFile : public OpenFile {
  public:
    RecordedFile(std::unique_ptr<OpenFile> file, Drives& drives, ActivityLog& log, std::string dos,
                 Place where, VolumeId volume, FileTouch touch, unsigned step = 0);
    ~RecordedFile() override;

    FileKey key() const override { return file_->key(); }
    FsResult read(void* data, std::size_t n, std::size_t& got) override {
        return file_->read(data, n, got);
    }
    FsResult write(const void* data, std::size_t n, std::size_t& written) override;
    FsResult seek(std::int64_t offset, Whence whence, std::uint64_t& position) override {
        return file_->seek(offset, whence, position);
    }
    FsResult size(std::uint64_t& out) override { return file_->size(out); }
    FsResult info(FileInfo& out) override { return file_->info(out); }
    FsResult set_stamps(const StampChange& change) override;
    FsResult close() override;
    FsResult close_reporting(std::optional<ClosedFigures>& after) override;

  private:
    // What the closed file holds, read through a new open of its path
    // (its digest needs the content, which a file opened to write may not give).
    FileFacts facts_now();

    std::unique_ptr<OpenFile> file_;
    Drives& drives_;
    ActivityLog& log_;
    std::string dos_;
    Place where_;
    VolumeId volume_;
    FileTouch touch_;
    unsigned step_; // of the change begun at the open, done at the close; 0: none
    bool closed_ = false;
};

} // namespace machine
