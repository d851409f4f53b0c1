/*
 * Drives the decoder over an input taken part by part and gathers what it decodes in the output's
 * buffer, which is handed on when nearly full and once more at the end. The decoder calls back
 * through plain functions, so the current output and the failure flag are static and hold for one
 * run at a time.
 */
#include "unpacker.hpp"

#include "engine/lzw.hpp"

namespace tl5pack {

namespace {

// Below this much room the buffer is emptied first, so that the decoder
// seldom has to put a string a byte at a time: no string is longer.
constexpr std::size_t LONGEST_STRING = LZW_MAX_CODES + 8;

} // namespace

ByteOutput* Unpacker::target_ = nullptr;
bool Unpacker::write_failed_ = false;

const char* describe(UnpackStatus status) {
    switch (status) {
    case UnpackStatus::Ok: return "ok";
    case UnpackStatus::NoTable: return "no memory for the decoder table";
    case UnpackStatus::InvalidCode: return "invalid code in the stream";
    case UnpackStatus::NoEndCode: return "the stream ends without an end code";
    case UnpackStatus::ReadFailed: return "the input could not be read";
    case UnpackStatus::WriteFailed: return "the output could not be written";
    }
    return "unknown failure";
}

std::span<const std::uint8_t> FileInput::next() {
    if (failed()) return {};
    // Every part lies in the same buffer, so a part must be used up before the next call
    // overwrites it.
    return {buf_.get(), file_.read(buf_.get(), PART, error_)};
}

std::uint8_t* ByteOutput::room(std::size_t& size) {
    if (CAPACITY - used_ < LONGEST_STRING) drain();
    size = failed_ ? 0 : CAPACITY - used_;
    return buf_.get() + used_;
}

// A failure sticks: later bytes are discarded unkept, and the final flush still returns false even
// if later puts found room again.
bool ByteOutput::drain() {
    if (!failed_ && used_ != 0 && !keep({buf_.get(), used_})) failed_ = true;
    used_ = 0;
    return !failed_;
}

// Gives the byte back when it was taken and -1 when it was not; the flag also ends the loops in
// run.
std::int16_t Unpacker::write_byte(std::uint16_t byte) {
    if (!target_->put(static_cast<std::uint8_t>(byte))) {
        write_failed_ = true;
        return -1;
    }
    return static_cast<std::int16_t>(byte);
}

std::uint8_t* Unpacker::room(std::size_t& size) {
    return target_->room(size);
}

void Unpacker::commit(std::size_t count) {
    target_->commit(count);
}

UnpackStatus Unpacker::run(ByteInput& in, ByteOutput& out) {
    static const SinkBuffer buffer = {write_byte, room, commit};
    target_ = &out;
    write_failed_ = false;
    ByteSink sink = write_byte;
    lzw_direct_output(&buffer);
    if (lzw_begin(&sink) == 0) {
        lzw_direct_output(nullptr);
        return UnpackStatus::NoTable;
    }
    for (std::span<const std::uint8_t> part = in.next();
         !part.empty() && !write_failed_ && lzw_failed == 0; part = in.next()) {
        std::size_t at = 0;
        while (at < part.size() && !write_failed_ && lzw_failed == 0) {
            if (lzw_hooked()) {
                bool failed = false;
                at += lzw_push_bytes(part.data() + at, part.size() - at, failed);
            } else {
                sink(part[at++]); // past the end code: as the bytes are
            }
        }
    }
    // Has to be read before the unhooking: a decoder still hooked once the input is used up has
    // met no end code.
    const bool still_hooked = lzw_hooked();
    lzw_unhook(); // the variable dies here; never leave the decoder pointing at it
    lzw_direct_output(nullptr);
    if (!out.flush()) write_failed_ = true;
    target_ = nullptr;
    // A read failure is told first, because it cuts the stream short and would otherwise pass for
    // a missing end code.
    if (in.failed()) return UnpackStatus::ReadFailed;
    if (write_failed_) return UnpackStatus::WriteFailed;
    if (lzw_failed != 0) return UnpackStatus::InvalidCode;
    if (still_hooked) return UnpackStatus::NoEndCode;
    return UnpackStatus::Ok;
}

} // namespace tl5pack
