// The decoder as the writing phase drives it: bytes pushed one at a time
// through a ByteSink variable, a writer that may fail, and a second file
// decoded right after the first with whatever state the first left.
// Input: byte 0 picks the failing write, byte 1 where the second file
// starts, the rest is the data pushed.
#include "engine/lzw.hpp"
#include "pack/lzw_encoder.hpp"
#include "pack/tool_machine.hpp"
#include "pack/unpacker.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const tl5pack::ToolMachine machine;

std::vector<std::uint8_t> written;
long attempts = 0;
long fail_at = -1;

std::int16_t collect(std::uint16_t byte) {
    if (byte > 255) __builtin_trap();
    if (attempts++ == fail_at) return -1;
    written.push_back(static_cast<std::uint8_t>(byte));
    return static_cast<std::int16_t>(byte);
}

ByteSink sink = collect;

void check_state() {
    const bool decoder_in_place = sink == lzw_push || sink == lzw_push_first;
    if (!decoder_in_place && sink != collect) __builtin_trap();
    if (lzw_hooked() != decoder_in_place) __builtin_trap();
    if (lzw_failed != 0 && decoder_in_place) __builtin_trap();
}

// A file decoded with no failure must come out of our own packer the same.
void check_round_trip(const std::vector<std::uint8_t>& decoded) {
    tl5pack::MemoryOutput again;
    if (tl5pack::Unpacker::run(tl5pack::LzwEncoder::pack(decoded), again) !=
            tl5pack::UnpackStatus::Ok ||
        again.bytes != decoded)
        __builtin_trap();
}

void decode_file(const std::uint8_t* data, std::size_t size) {
    written.clear();
    sink = collect; // the writer sets its own routine before each file
    if (lzw_begin(&sink) == 0) __builtin_trap();
    bool writer_failed = false;
    for (std::size_t i = 0; i < size; ++i) {
        const std::int16_t r = sink(data[i]);
        writer_failed = writer_failed || (r == -1 && lzw_failed == 0);
        check_state();
    }
    // Each 9-bit or wider code writes at most 4097 bytes; raw bytes one each.
    if (written.size() > size * 4097) __builtin_trap();
    const bool ended = !lzw_hooked() && lzw_failed == 0;
    lzw_unhook();
    if (ended && !writer_failed && fail_at < 0) check_round_trip(written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    attempts = 0;
    fail_at = data[0] == 0 ? -1 : data[0] * 13L;
    const std::size_t rest = size - 2;
    const std::size_t split = data[1] == 0 ? rest : rest * data[1] / 256;
    decode_file(data + 2, split);
    attempts = 0;
    decode_file(data + 2 + split, rest - split);
    return 0;
}
