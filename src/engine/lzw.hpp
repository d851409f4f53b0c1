// The LZW decoder: GIF-style codes of 9 to 12 bits, LSB first, clear 256,
// end 257, as a ByteSink placed in front of the writer's own sink.
#pragma once

#include "engine/byte_sink.hpp"

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t CODE_CLEAR = 256;
constexpr std::uint16_t CODE_END = 257;
constexpr std::uint16_t CODE_FIRST_FREE = 258;
constexpr int LZW_MAX_CODES = 4096;

// 1 when the table exists afterwards, 0 when it could not be allocated.
std::uint16_t lzw_reserve_table();
// Resets the decoder and hooks it into *hooked; 0 when there is no table.
std::uint16_t lzw_begin(ByteSink* hooked);
std::int16_t lzw_push(std::uint16_t byte);
std::int16_t lzw_push_first(std::uint16_t byte);
void lzw_unhook();
extern std::uint16_t lzw_failed;
// True between lzw_begin and the end code (or a failure).
bool lzw_hooked();

// Pushes up to count bytes as that many pushes through the hooked variable
// would, and stops after the byte whose push gives -1 (failed is then set)
// or after which the decoder is no longer hooked. Gives how many bytes were
// taken; 0 when the decoder is not hooked.
std::size_t lzw_push_bytes(const std::uint8_t* bytes, std::size_t count, bool& failed);

// Whenever the decoder's downstream is buffer->put, decoded strings go
// straight into the sink's buffer while it has room. nullptr: never.
void lzw_direct_output(const SinkBuffer* buffer);
