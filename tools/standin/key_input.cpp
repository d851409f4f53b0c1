/*
 * Turns typed bytes into bytes for the line and picks out the hang-up key, in one of two modes
 * fixed at construction. Both carry state between calls: a 0 still waiting for its scan code, or
 * the held start of an F10 sequence, which goes out with later input or through flush().
 */
#include "key_input.hpp"

namespace standin {

namespace {

constexpr unsigned char F10_SCAN = 0x44;
// F10 as xterm, the Linux console and rxvt send it.
constexpr std::string_view F10_SEQUENCE = "\x1b[21~";

struct ScanKey {
    unsigned char scan;
    const char* sent;
};
constexpr ScanKey SCAN_KEYS[] = {{0x48, "\x1b[A"}, {0x50, "\x1b[B"}, {0x4D, "\x1b[C"},
                                 {0x4B, "\x1b[D"}, {0x47, "\x1b[H"}, {0x4F, "\x1b[K"}};

} // namespace

KeyAction KeyInput::take(std::string_view bytes) {
    KeyAction a;
    if (!machine_) {
        std::string text = partial_ + std::string(bytes);
        partial_.clear();
        if (const std::size_t at = text.find(F10_SEQUENCE); at != std::string::npos) {
            a.to_line = text.substr(0, at);
            a.hang_up = true;
            return a;
        }
        // The start of the sequence may end one read and go on in the next.
        for (std::size_t keep = F10_SEQUENCE.size() - 1; keep > 0; --keep) {
            // After "ab", Esc, "[2" the "ab" is sent and three bytes are held. A following "1~"
            // completes F10; an "A" instead sends all four bytes on.
            if (text.size() >= keep && text.ends_with(F10_SEQUENCE.substr(0, keep))) {
                partial_ = text.substr(text.size() - keep);
                text.resize(text.size() - keep);
                break;
            }
        }
        a.to_line = std::move(text);
        return a;
    }
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (scan_next_) {
            // Reset before the code is looked up, so the byte after an unknown key is read as a
            // character again.
            scan_next_ = false;
            if (byte == F10_SCAN) {
                a.hang_up = true;
                return a;
            }
            for (const ScanKey& k : SCAN_KEYS)
                if (k.scan == byte) a.to_line += k.sent;
        } else if (byte == 0) {
            scan_next_ = true;
        } else {
            a.to_line += c;
        }
    }
    return a;
}

} // namespace standin
