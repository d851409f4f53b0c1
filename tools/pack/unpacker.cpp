#include "unpacker.hpp"

#include "engine/lzw.hpp"

namespace tl5pack {

ByteOutput* Unpacker::target_ = nullptr;
bool Unpacker::write_failed_ = false;

const char* describe(UnpackStatus status) {
    switch (status) {
    case UnpackStatus::Ok: return "ok";
    case UnpackStatus::NoTable: return "no memory for the decoder table";
    case UnpackStatus::InvalidCode: return "invalid code in the stream";
    case UnpackStatus::NoEndCode: return "the stream ends without an end code";
    case UnpackStatus::WriteFailed: return "the output could not be written";
    }
    return "unknown failure";
}

std::int16_t Unpacker::write_byte(std::uint16_t byte) {
    if (!target_->put(static_cast<std::uint8_t>(byte))) {
        write_failed_ = true;
        return -1;
    }
    return static_cast<std::int16_t>(byte);
}

UnpackStatus Unpacker::run(std::span<const std::uint8_t> stream, ByteOutput& out) {
    target_ = &out;
    write_failed_ = false;
    ByteSink sink = write_byte;
    if (lzw_begin(&sink) == 0) return UnpackStatus::NoTable;
    for (std::uint8_t b : stream) {
        sink(b);
        if (write_failed_) break;
        if (lzw_failed != 0) break;
    }
    const bool still_hooked = lzw_hooked();
    lzw_unhook(); // the variable dies here; never leave the decoder pointing at it
    target_ = nullptr;
    if (write_failed_) return UnpackStatus::WriteFailed;
    if (lzw_failed != 0) return UnpackStatus::InvalidCode;
    if (still_hooked) return UnpackStatus::NoEndCode;
    return UnpackStatus::Ok;
}

} // namespace tl5pack
