// The writing phase and the replaceable byte sink.
#pragma once

#include "engine/byte_sink.hpp"

#include <cstdint>

extern ByteSink byte_sink;
extern char dest_path[40];

// The 2048-byte far buffer every destination stream is given (allocated at start-up).
constexpr int OUTPUT_BUFFER_SIZE = 2048;
extern char* output_buffer;

void write_phase();
std::int16_t put_byte(std::uint16_t byte);
