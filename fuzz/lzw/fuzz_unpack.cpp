// tl5pack's unpack path on any input, and pack -> unpack on the same bytes
// taken as a file to compress.
#include "pack/lzw_encoder.hpp"
#include "pack/tool_machine.hpp"
#include "pack/unpacker.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {
const tl5pack::ToolMachine machine;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tl5pack;
    const std::span<const std::uint8_t> input(data, size);
    MemoryOutput decoded;
    const UnpackStatus status = Unpacker::run(input, decoded);
    if (status == UnpackStatus::NoTable || status == UnpackStatus::WriteFailed) __builtin_trap();

    MemoryOutput back;
    if (Unpacker::run(LzwEncoder::pack(input), back) != UnpackStatus::Ok) __builtin_trap();
    if (back.bytes.size() != size ||
        !std::equal(back.bytes.begin(), back.bytes.end(), input.begin()))
        __builtin_trap();
    return 0;
}
