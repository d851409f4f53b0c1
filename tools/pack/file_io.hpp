// Whole-file reads and all-or-nothing writes for the packer's commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tl5pack {

// False, with a message in `error`, when the file cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                     std::string& error);

// A file read a part at a time; closed when dropped.
class InputFile {
  public:
    explicit InputFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(std::string& error);
    // The next part into buf, up to size bytes; 0 at the end of the file, or
    // with a message in `error` when reading failed.
    std::size_t read(std::uint8_t* buf, std::size_t size, std::string& error);
    // The message for a read that failed with errno `number`.
    std::string failure(int number) const;

  private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

// A file written under a temporary name beside its final one and renamed
// into place by commit(); dropped without commit, it leaves nothing behind
// (and an existing file of the final name untouched).
class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(std::string& error);
    std::FILE* stream() { return file_; }
    bool write(std::span<const std::uint8_t> bytes);
    bool commit(std::string& error);
    // The message for a write that failed with errno `number`.
    std::string failure(int number) const;

  private:
    void discard();
    std::filesystem::path path_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};

// Writes a whole file at once through AtomicFile.
bool write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string& error);

} // namespace tl5pack
