// Where the terminal front end gets its input bytes: the terminal itself, or
// a prepared string in tests.
#pragma once

#include <cstddef>
#include <string>

namespace frontend {

class ByteSource {
  public:
    static constexpr int NONE = -1;   // nothing arrived in time
    static constexpr int CLOSED = -2; // the input has ended (terminal gone)

    virtual ~ByteSource() = default;
    // The next byte (0 to 255), waiting up to timeout_ms (-1: no limit).
    // An ending signal or a resize may end the wait early with NONE.
    virtual int next(int timeout_ms) = 0;
};

// Reads a file descriptor (the terminal) through poll().
class FdByteSource : public ByteSource {
  public:
    explicit FdByteSource(int fd) : fd_(fd) {}
    int next(int timeout_ms) override;

  private:
    int fd_;
};

// Gives the bytes of a string, then NONE (or CLOSED once closed()).
class StringByteSource : public ByteSource {
  public:
    explicit StringByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int next(int timeout_ms) override;
    void add(const std::string& more) { bytes_ += more; }
    void close() { closed_ = true; }

  private:
    std::string bytes_;
    std::size_t pos_ = 0;
    bool closed_ = false;
};

} // namespace frontend
