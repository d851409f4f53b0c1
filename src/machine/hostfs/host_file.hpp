// A file opened in a host folder volume: a host descriptor, with writes
// capped by the volume's space.
#pragma once

#include "machine/drives/open_file.hpp"

#include <memory>
#include <optional>
#include <string>

namespace machine {

class HostVolume;

class HostFile final : public OpenFile {
  public:
    // fd is open on the file, at its start, holding length bytes; key is
    // known for a file that existed. Of dir, its host directory, the
    // volume's names keep nothing while the file is open to write.
    HostFile(std::shared_ptr<HostVolume> volume, int fd, std::string dir, bool writes, bool append,
             std::optional<FileKey> key, std::uint64_t length);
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
    FsResult close_reporting(std::optional<ClosedFigures>& after) override;

  private:
    FsResult write_all(const char* data, std::size_t n, std::size_t& written);
    bool length_known() const;
    void wrote(std::size_t n);
    FsResult read_host(char* data, std::size_t n, std::size_t& got);
    // Forgets what was read ahead, moving the host's position back to position_.
    bool drop_ahead();

    std::shared_ptr<HostVolume> volume_;
    int fd_;
    std::string dir_;
    bool writes_;
    bool append_;
    mutable std::optional<FileKey> key_;
    // The length and position as this handle made them, good while no other
    // handle writes to the volume: a DOS handle keeps the length it saw
    // too. The length is unknown after a write that failed.
    std::optional<std::uint64_t> length_;
    std::uint64_t position_ = 0;
    std::uint64_t writes_mark_ = 0;  // the volume's count of writes when length_ was right
    std::optional<DosStamp> landed_; // the last-write stamp set since the last write
    // The rest of a file opened to read, taken at once (ahead_size_ bytes);
    // ahead_at_ is where position_ is in it.
    std::unique_ptr<char[]> ahead_;
    std::size_t ahead_size_ = 0;
    std::size_t ahead_at_ = 0;
};

} // namespace machine
