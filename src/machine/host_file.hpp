// A file opened in a host folder volume: a host descriptor, with writes
// capped by the volume's space.
#pragma once

#include "machine/open_file.hpp"

#include <memory>
#include <optional>

namespace machine {

class HostVolume;

class HostFile final : public OpenFile {
  public:
    // fd is open on the file; key is known for a file that existed, and
    // size for one opened only to read it.
    HostFile(std::shared_ptr<HostVolume> volume, int fd, bool writes, bool append,
             std::optional<FileKey> key, std::optional<std::uint64_t> size);
    ~HostFile() override;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    FileKey key() const override;
    FsResult read(void* data, std::size_t n, std::size_t& got) override;
    FsResult write(const void* data, std::size_t n, std::size_t& written) override;
    FsResult seek(std::int64_t offset, Whence whence, std::uint64_t& position) override;
    FsResult size(std::uint64_t& out) override;
    FsResult info(FileInfo& out) override;
    FsResult set_stamps(const StampChange& change) override;
    FsResult close() override;
    FsResult close_reporting(std::optional<FileInfo>& after) override;

  private:
    FsResult write_all(const char* data, std::size_t n, std::size_t& written);

    std::shared_ptr<HostVolume> volume_;
    int fd_;
    bool writes_;
    bool append_;
    mutable std::optional<FileKey> key_;
    // The size seen at the open, good while nothing on the volume is written.
    std::optional<std::uint64_t> size_;
    std::uint64_t writes_seen_ = 0;
};

} // namespace machine
