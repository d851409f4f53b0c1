// Inputs for the round-trip and peer-encoder tests.
#pragma once

#include "pack/sample_content.hpp"

#include <cstdint>
#include <string>
#include <vector>

// One named test input. The bytes are held in a vector, so zero bytes inside the data are ordinary
// content.
struct SampleInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<SampleInput> sample_inputs() {
    using tl5pack::ContentKind;
    using tl5pack::sample_content;
    // The zeros entry uses parentheses to get 300,000 elements; braces would ask for a list of two
    // values.
    std::vector<SampleInput> inputs = {
        {"text", sample_content(ContentKind::Document, "text", 200000)},
        {"binary", sample_content(ContentKind::Program, "binary", 200000)},
        {"incompressible", sample_content(ContentKind::Random, "random", 100000)},
        {"one byte", {0x7F}},
        {"zeros", std::vector<std::uint8_t>(300000, 0)},
    };
    // Every pair of bytes once: the table fills without any string repeating.
    SampleInput pairs{"all pairs", {}};
    // The counters are int because an 8-bit counter would wrap from 255 to 0 and the loop would
    // not end.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            pairs.bytes.push_back(static_cast<std::uint8_t>(a));
            pairs.bytes.push_back(static_cast<std::uint8_t>(b));
        }
    // 65,536 pairs of two bytes make 131,072 bytes, moved rather than copied into the list.
    inputs.push_back(std::move(pairs));
    return inputs;
}
