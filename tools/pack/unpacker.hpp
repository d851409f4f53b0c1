// Unpacking with the installer's own decoder, through the path the writing
// phase uses: a ByteSink variable holding a writer routine, hooked by
// lzw_begin, the stream pushed through it in runs, decoded strings placed
// straight into the output's buffer.
#pragma once

#include "file_io.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tl5pack {

enum class UnpackStatus { Ok, NoTable, InvalidCode, NoEndCode, ReadFailed, WriteFailed };
const char* describe(UnpackStatus status);

// Where the code stream comes from, a part at a time.
class ByteInput {
  public:
    virtual ~ByteInput() = default;
    // The next part of the stream; empty at its end, or when reading failed.
    virtual std::span<const std::uint8_t> next() = 0;
    virtual bool failed() const { return false; }
};

// A stream held whole in memory, given as one part.
class SpanInput : public ByteInput {
  public:
    explicit SpanInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::span<const std::uint8_t> next() override { return std::exchange(bytes_, {}); }

  private:
    std::span<const std::uint8_t> bytes_;
};

// A stream read from a file in parts of a fixed size, so that memory does
// not grow with the file.
class FileInput : public ByteInput {
  public:
    explicit FileInput(InputFile& file) : file_(file) {}
    std::span<const std::uint8_t> next() override;
    bool failed() const override { return !error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    static constexpr std::size_t PART = 256 * 1024;
    InputFile& file_;
    std::unique_ptr<std::uint8_t[]> buf_ = std::make_unique<std::uint8_t[]>(PART);
    std::string error_;
};

// Where decoded bytes go. They gather in a buffer of the output's own and
// are handed to keep() a buffer at a time; put, room and commit take no
// virtual call.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;

    // False when a byte could not be kept.
    bool put(std::uint8_t byte) {
        if (used_ == CAPACITY && !drain()) return false;
        buf_[used_++] = byte;
        return true;
    }
    // The free part of the buffer, emptied first when little is left; size
    // 0 once keeping bytes has failed.
    std::uint8_t* room(std::size_t& size);
    // The first count bytes placed at room() are put.
    void commit(std::size_t count) { used_ += count; }
    // Hands on what has gathered; false when any bytes could not be kept.
    bool flush() { return drain(); }

  protected:
    // Takes bytes handed on; false when they could not be kept.
    virtual bool keep(std::span<const std::uint8_t> bytes) = 0;

  private:
    static constexpr std::size_t CAPACITY = 1024 * 1024;
    bool drain();
    std::unique_ptr<std::uint8_t[]> buf_ = std::make_unique<std::uint8_t[]>(CAPACITY);
    std::size_t used_ = 0;
    bool failed_ = false;
};

class MemoryOutput : public ByteOutput {
  public:
    std::vector<std::uint8_t> bytes; // complete once Unpacker::run has returned

  protected:
    bool keep(std::span<const std::uint8_t> more) override {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return true;
    }
};

class StreamOutput : public ByteOutput {
  public:
    explicit StreamOutput(std::FILE* file) : file_(file) {}

  protected:
    bool keep(std::span<const std::uint8_t> more) override {
        return std::fwrite(more.data(), 1, more.size(), file_) == more.size();
    }

  private:
    std::FILE* file_;
};

class Unpacker {
  public:
    // Decodes one whole stream. Bytes after the end code reach `out` as they
    // are, as they would reach the installed file. Not reentrant: there is
    // one decoder.
    static UnpackStatus run(ByteInput& in, ByteOutput& out);
    static UnpackStatus run(std::span<const std::uint8_t> stream, ByteOutput& out) {
        SpanInput in(stream);
        return run(in, out);
    }

  private:
    static std::int16_t write_byte(std::uint16_t byte);
    static std::uint8_t* room(std::size_t& size);
    static void commit(std::size_t count);
    static ByteOutput* target_;
    static bool write_failed_;
};

} // namespace tl5pack
