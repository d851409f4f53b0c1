#include "lzw_encoder.hpp"

#include <cstring>

namespace tl5pack {

namespace {
constexpr std::uint16_t CLEAR = 256;
constexpr std::uint16_t END = 257;
constexpr int FIRST_FREE = 258;
constexpr int MAX_CODES = 4096;
constexpr int MAX_WIDTH = 12;
} // namespace

LzwEncoder::LzwEncoder() {
    start_table();
}

void LzwEncoder::start_table() {
    std::memset(slots_, 0, sizeof slots_);
    next_code_ = FIRST_FREE;
}

int LzwEncoder::find(std::uint32_t key) const {
    std::uint32_t i = (key * 2654435761U) >> 19; // 13 bits
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & (HASH_SIZE - 1);
    return static_cast<int>(i);
}

// Writes a code at the width the decoder will read it with, then moves the
// model of the decoder on exactly as the decoder moves on that code.
void LzwEncoder::emit(std::uint16_t code) {
    bits_ |= static_cast<std::uint32_t>(code) << bit_count_;
    bit_count_ += width_;
    while (bit_count_ >= 8) {
        out_.push_back(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        bit_count_ -= 8;
    }
    if (code == CLEAR) {
        width_ = 9;
        decoder_next_ = FIRST_FREE;
        after_clear_ = true;
        return;
    }
    if (code == END) return;
    if (after_clear_) {
        after_clear_ = false;
        return;
    }
    if (decoder_next_ < MAX_CODES) ++decoder_next_;
    if (decoder_next_ >= (1 << width_) && width_ < MAX_WIDTH) ++width_;
}

void LzwEncoder::put(std::span<const std::uint8_t> data) {
    for (std::uint8_t c : data) {
        if (prefix_ < 0) {
            if (!started_) emit(CLEAR);
            started_ = true;
            prefix_ = c;
            continue;
        }
        const std::uint32_t key = ((static_cast<std::uint32_t>(prefix_) << 8) | c) + 1;
        const int slot = find(key);
        if (slots_[slot].key == key) {
            prefix_ = slots_[slot].code;
            continue;
        }
        emit(static_cast<std::uint16_t>(prefix_));
        if (next_code_ < MAX_CODES) {
            slots_[slot].key = key;
            slots_[slot].code = static_cast<std::uint16_t>(next_code_++);
        } else {
            // Table full: start over, so that the next code is a literal.
            emit(CLEAR);
            start_table();
        }
        prefix_ = c;
    }
}

// An empty input is the end code alone: a clear code directly followed by
// the end code is invalid to the decoder.
std::vector<std::uint8_t> LzwEncoder::finish() {
    if (prefix_ >= 0) emit(static_cast<std::uint16_t>(prefix_));
    prefix_ = -1;
    emit(END);
    if (bit_count_ > 0) out_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    bit_count_ = 0;
    return std::move(out_);
}

std::vector<std::uint8_t> LzwEncoder::pack(std::span<const std::uint8_t> data) {
    LzwEncoder encoder;
    encoder.put(data);
    return encoder.finish();
}

} // namespace tl5pack
