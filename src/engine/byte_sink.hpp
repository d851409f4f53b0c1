// The replaceable byte sink the writing phase pushes every byte through, and
// the buffer a sink may let a decoder write whole strings into.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes one byte (0 to 255); gives its value, or -1 for failure.
using ByteSink = std::int16_t (*)(std::uint16_t byte);

// A sink whose bytes gather in a buffer of its own. room() gives the free
// part of that buffer (size 0 when bytes must go through put one at a time
// just now); commit(count) takes the first count bytes placed there as count
// successful calls of put would have. Between the two nothing else may put.
struct SinkBuffer {
    ByteSink put;
    std::uint8_t* (*room)(std::size_t& size);
    void (*commit)(std::size_t count);
};
