// Builds code streams by hand for the decoder tests: codes packed least
// significant bit first, each at the width a GIF-style decoder reads it with.
#pragma once

#include <cstdint>
#include <vector>

class CodeStream {
  public:
    // A code at the width the decoder expects next; clear and end included.
    CodeStream& code(std::uint16_t c) {
        put(c, width());
        if (c == 256) {
            added_ = 0;
            after_clear_ = true;
        } else if (c != 257) {
            if (!after_clear_ && 258 + added_ < 4096) ++added_;
            after_clear_ = false;
        }
        return *this;
    }
    CodeStream& codes(std::initializer_list<std::uint16_t> list) {
        for (auto c : list) code(c);
        return *this;
    }
    // A code at a width of the caller's choice; the model is not advanced.
    CodeStream& raw(std::uint16_t c, int width) {
        put(c, width);
        return *this;
    }
    int width() const {
        const int next = 258 + added_;
        return next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12;
    }
    int next_code() const { return 258 + added_; }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out = bytes_;
        if (bits_ > 0) out.push_back(static_cast<std::uint8_t>(acc_));
        return out;
    }

  private:
    void put(std::uint32_t c, int width) {
        acc_ |= c << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    std::vector<std::uint8_t> bytes_;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
    int added_ = 0;
    bool after_clear_ = false; // lzw_begin enters the general state
};
