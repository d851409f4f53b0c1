/*
 * Reads files whole or in parts, and writes them so that the final name gets complete content or
 * is left alone. A write goes open, write, commit: the bytes collect in a temporary file in the
 * target's folder, and commit renames it over the target once they are flushed and closed.
 * Failures become messages made of the path and the errno text.
 */
#include "file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tl5pack {

namespace fs = std::filesystem;

bool read_whole_file(const fs::path& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    // One allocation for the whole file when its size is known.
    struct stat info {};
    // The size is only a hint for reserve; the loop reads to the end whatever it says.
    if (fstat(fileno(f), &info) == 0 && info.st_size > 0)
        out.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    const bool failed = std::ferror(f) != 0;
    // fclose may change errno, so the read's own value is kept for the message.
    const int saved = errno;
    std::fclose(f);
    if (failed) {
        error = path.string() + ": " + std::strerror(saved);
        return false;
    }
    return true;
}

InputFile::~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::open(std::string& error) {
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr) {
        error = failure(errno);
        return false;
    }
    // Parts are read straight into the caller's buffer.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

std::size_t InputFile::read(std::uint8_t* buf, std::size_t size, std::string& error) {
    const std::size_t n = std::fread(buf, 1, size, file_);
    // A short count means either the end of the file or an error, and ferror tells them apart; on
    // an error the bytes already read are not reported.
    if (n < size && std::ferror(file_) != 0) {
        error = failure(errno);
        return 0;
    }
    return n;
}

std::string InputFile::failure(int number) const {
    return path_.string() + ": " + std::strerror(number);
}

AtomicFile::AtomicFile(fs::path path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(std::string& error) {
    const fs::path dir = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    // Same folder as the target, so the rename stays within one file system. For a/b.img the
    // pattern is a/.b.img.XXXXXX, and mkstemp fills in the X's.
    std::string pattern = (dir / ("." + path_.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = path_.string() + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode a plain create would.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 this gives 0644.
    fchmod(fd, 0666 & ~mask);
    temp_ = pattern;
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        error = path_.string() + ": " + std::strerror(errno);
        // Without a stream discard() has nothing to close, so the descriptor is closed here.
        close(fd);
        discard();
        return false;
    }
    return true;
}

bool AtomicFile::write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true; // an empty span may have no data pointer
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool AtomicFile::commit(std::string& error) {
    // ferror also catches a write that failed earlier, so a short file is not renamed into place.
    const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const int saved = errno;
    const bool closed = std::fclose(file_) == 0;
    // The stream is gone even when fclose fails; the null keeps discard() from closing it twice.
    file_ = nullptr;
    if (!flushed || !closed) {
        error = path_.string() + ": " + std::strerror(flushed ? errno : saved);
        discard();
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        error = path_.string() + ": " + std::strerror(errno);
        discard();
        return false;
    }
    temp_.clear();
    return true;
}

std::string AtomicFile::failure(int number) const {
    return path_.string() + ": " + std::strerror(number);
}

void AtomicFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
}

bool write_whole_file(const fs::path& path, std::span<const std::uint8_t> bytes,
                      std::string& error) {
    AtomicFile file(path);
    if (!file.open(error)) return false;
    if (!file.write(bytes)) {
        error = file.failure(errno);
        return false;
    }
    return file.commit(error);
}

} // namespace tl5pack
