// The packer: turns bytes into the bare code stream the installer's decoder
// reads (GIF-style codes for 8-bit symbols, no sub-blocks, no code-size byte).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tl5pack {

class LzwEncoder {
  public:
    LzwEncoder();
    // Feeds more input; may be called any number of times.
    void put(std::span<const std::uint8_t> data);
    // The stream written since the last drop_output (or the start), for a
    // caller that hands it on in parts rather than holding all of it.
    std::span<const std::uint8_t> output() const { return out_; }
    void drop_output() { out_.clear(); }
    // Ends the stream (end code, last partial byte) and gives what is not
    // dropped of it.
    std::vector<std::uint8_t> finish();

    static std::vector<std::uint8_t> pack(std::span<const std::uint8_t> data);

  private:
    static constexpr int HASH_SIZE = 8192; // a power of two above 4096 codes
    struct Slot {
        std::uint32_t key; // prefix code << 8 | char, plus 1; 0: empty
        std::uint16_t code;
    };

    void emit(std::uint16_t code);
    void start_table();
    int find(std::uint32_t key) const;

    std::vector<std::uint8_t> out_;
    std::uint32_t bits_ = 0;
    int bit_count_ = 0;
    // The decoder's view: width and next_code it will read the next code with.
    int width_ = 9;
    int decoder_next_ = 258;
    bool after_clear_ = false;
    // The encoder's own table.
    Slot slots_[HASH_SIZE];
    int next_code_ = 258;
    int prefix_ = -1;      // code of the string matched so far; -1: none yet
    bool started_ = false; // the leading clear code is written
};

} // namespace tl5pack
