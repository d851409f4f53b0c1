// Unpacking with the installer's own decoder, through the same path the
// writing phase uses: a ByteSink variable holding a writer routine, hooked
// by lzw_begin, every byte pushed through the variable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace tl5pack {

enum class UnpackStatus { Ok, NoTable, InvalidCode, NoEndCode, WriteFailed };
const char* describe(UnpackStatus status);

// Where decoded bytes go; put gives false when a byte could not be kept.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;
    virtual bool put(std::uint8_t byte) = 0;
};

class MemoryOutput : public ByteOutput {
  public:
    bool put(std::uint8_t byte) override {
        bytes.push_back(byte);
        return true;
    }
    std::vector<std::uint8_t> bytes;
};

class StreamOutput : public ByteOutput {
  public:
    explicit StreamOutput(std::FILE* file) : file_(file) {}
    bool put(std::uint8_t byte) override { return std::fputc(byte, file_) != EOF; }

  private:
    std::FILE* file_;
};

class Unpacker {
  public:
    // Decodes one whole stream. Bytes after the end code reach `out` as they
    // are, as they would reach the installed file. Not reentrant: there is
    // one decoder.
    static UnpackStatus run(std::span<const std::uint8_t> stream, ByteOutput& out);

  private:
    static std::int16_t write_byte(std::uint16_t byte);
    static ByteOutput* target_;
    static bool write_failed_;
};

} // namespace tl5pack
