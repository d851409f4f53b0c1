/*
 * Builds made-up file contents of an exact size from a seed string. sample_content seeds one Prng
 * and passes it by reference to the generator for the kind, which appends chunks until it has at
 * least the wanted size and then cuts the surplus; Random draws its bytes directly. The draws are
 * one running sequence, so adding, dropping or reordering one changes what follows it in that
 * file, though not other files, which get their own Prng. A size of 0 gives an empty vector
 * without a generator being run.
 */
#include "sample_content.hpp"

#include <array>
#include <string>

namespace tl5pack {

namespace {

class Prng {
  public:
    explicit Prng(std::string_view seed) {
        std::uint64_t h = 1469598103934665603ULL; // FNV-1a
        for (unsigned char c : seed) h = (h ^ c) * 1099511628211ULL;
        // The xor shifts in next() would keep a zero state at zero for good, so the low bit is
        // set. Two hashes that differ in that bit alone give the same sequence.
        state_ = h | 1;
    }
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ULL;
    }
    // Takes the high 32 bits and reduces them to 0..n-1; n must not be 0.
    unsigned below(unsigned n) { return static_cast<unsigned>((next() >> 32) % n); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 56); }

  private:
    std::uint64_t state_;
};

// Words must begin with a lower-case letter for sentence to capitalize, and stay within 14
// characters to fit whole beside the 2-byte number in data's records.
constexpr std::array<std::string_view, 64> WORDS = {
    "the",       "modem",   "port",    "baud",    "rate",     "dial",      "number",   "script",
    "file",      "host",    "remote",  "session", "line",     "carrier",   "connect",  "terminal",
    "emulation", "screen",  "key",     "macro",   "command",  "transfer",  "protocol", "window",
    "option",    "default", "setting", "press",   "select",   "directory", "drive",    "program",
    "is",        "to",      "a",       "of",      "and",      "when",      "you",      "can",
    "with",      "for",     "in",      "on",      "your",     "this",      "be",       "are",
    "that",      "each",    "from",    "by",      "not",      "or",        "all",      "message",
    "mailbox",   "answer",  "pickup",  "ring",    "greeting", "upload",    "download", "log"};

void put(std::vector<std::uint8_t>& out, std::string_view s) {
    out.insert(out.end(), s.begin(), s.end());
}
void crlf(std::vector<std::uint8_t>& out) {
    put(out, "\r\n");
}

std::string sentence(Prng& rng) {
    std::string s;
    const unsigned n = 5 + rng.below(10);
    for (unsigned i = 0; i < n; ++i) {
        std::string_view w = WORDS[rng.below(WORDS.size())];
        if (!s.empty()) s += ' ';
        s += w;
    }
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s + ". ";
}

// Cuts to the size; a text keeps its CR LF ending when there is room.
std::vector<std::uint8_t> finish_text(std::vector<std::uint8_t> out, std::size_t size) {
    // The last two bytes are overwritten, not added, so the size stays exact: a text cut to 10
    // bytes keeps its first 8 and ends in CR LF.
    out.resize(size);
    if (size >= 2) {
        out[size - 2] = '\r';
        out[size - 1] = '\n';
    }
    return out;
}

std::vector<std::uint8_t> document(Prng& rng, std::size_t size) {
    std::vector<std::uint8_t> out;
    int section = 1;
    while (out.size() < size) {
        put(out, std::to_string(section) + ". " + sentence(rng));
        crlf(out);
        crlf(out);
        ++section;
        const unsigned paragraphs = 1 + rng.below(4);
        for (unsigned p = 0; p < paragraphs && out.size() < size; ++p) {
            std::string line;
            const unsigned sentences = 2 + rng.below(5);
            for (unsigned i = 0; i < sentences; ++i) {
                for (char c : sentence(rng)) {
                    line += c;
                    // Breaks at the first space that is the 66th character or later and drops that
                    // space, so words stay whole and a full line has at least 65 characters.
                    if (line.size() >= 66 && c == ' ') {
                        line.pop_back();
                        put(out, line);
                        crlf(out);
                        line.clear();
                    }
                }
            }
            put(out, line);
            crlf(out);
            crlf(out);
        }
    }
    return finish_text(std::move(out), size);
}

// Repeats a block of a comment, a numbered proc, 3 to 11 statements and endproc; the last block
// may be cut at whatever point the size falls.
std::vector<std::uint8_t> script(Prng& rng, std::size_t size) {
    static constexpr std::array<std::string_view, 10> STATEMENTS = {"send \"ATZ^M\"",
                                                                    "waitfor \"OK\" 10",
                                                                    "send \"ATDT\" number \"^M\"",
                                                                    "waitfor \"CONNECT\" 45",
                                                                    "if not found goto retry",
                                                                    "display \"Connected.\"",
                                                                    "capture on",
                                                                    "transmit \"^M\"",
                                                                    "pause 2",
                                                                    "set timeout 30"};
    std::vector<std::uint8_t> out;
    int proc = 0;
    while (out.size() < size) {
        put(out, "; " + sentence(rng));
        crlf(out);
        put(out, "proc step" + std::to_string(proc++));
        crlf(out);
        const unsigned n = 3 + rng.below(9);
        for (unsigned i = 0; i < n; ++i) {
            put(out, "    ");
            put(out, STATEMENTS[rng.below(STATEMENTS.size())]);
            crlf(out);
        }
        put(out, "endproc");
        crlf(out);
        crlf(out);
    }
    return finish_text(std::move(out), size);
}

std::vector<std::uint8_t> modem_database(Prng& rng, std::size_t size) {
    static constexpr std::array<std::string_view, 8> MAKERS = {
        "Avalon", "Brightline", "Corvex", "Dunmore", "Elsinor", "Farway", "Gantry", "Holloway"};
    static constexpr std::array<int, 5> BAUDS = {300, 1200, 2400, 4800, 9600};
    std::vector<std::uint8_t> out;
    put(out, "; TelvoraLink/5 modem database");
    crlf(out);
    // The row number goes into the line, so no two lines are alike even when the other fields
    // repeat.
    for (int row = 1; out.size() < size; ++row) {
        std::string line = std::string(MAKERS[rng.below(MAKERS.size())]) + " " +
                           std::to_string(BAUDS[rng.below(BAUDS.size())]) + " model " +
                           std::to_string(row) + ",ATZ^M,AT&F&C1&D2^M,ATDT,ATH0^M," +
                           std::to_string(BAUDS[rng.below(BAUDS.size())]) + "," +
                           (rng.below(2) ? "T" : "P");
        put(out, line);
        crlf(out);
    }
    return finish_text(std::move(out), size);
}

// Code-like bytes: a few instruction shapes, near jumps and immediates, the
// way compiled 16-bit code repeats itself.
void code_block(Prng& rng, std::vector<std::uint8_t>& out, std::size_t bytes) {
    // The fourth number is the length of the shape, not a byte of it: {0x5D, 0xCB, 0, 2} gives two
    // bytes. A 0 within the length, after the first byte, marks an operand to be drawn.
    static constexpr std::array<std::array<std::uint8_t, 4>, 16> SHAPES = {{
        {0x55, 0x8B, 0xEC, 3},
        {0x5D, 0xCB, 0, 2},
        {0x8B, 0x46, 0, 3},
        {0x89, 0x46, 0, 3},
        {0xFF, 0x76, 0, 3},
        {0x9A, 0, 0, 3},
        {0x83, 0xC4, 0, 3},
        {0x50, 0, 0, 1},
        {0xB8, 0, 0, 3},
        {0x74, 0, 0, 2},
        {0x75, 0, 0, 2},
        {0xE8, 0, 0, 3},
        {0x8B, 0x5E, 0, 3},
        {0x26, 0x8B, 0x07, 3},
        {0x3D, 0, 0, 3},
        {0x0B, 0xC0, 0, 2},
    }};
    const std::size_t end = out.size() + bytes;
    while (out.size() < end) {
        const auto& shape = SHAPES[rng.below(SHAPES.size())];
        for (int i = 0; i < shape[3]; ++i) {
            // About one operand in four is a random byte; the others are even values from 0xF0 to
            // 0xFE, which as signed bytes are -16 to -2.
            const bool operand = shape[i] == 0 && i > 0;
            // Operands are mostly small stack offsets, sometimes anything.
            out.push_back(operand ? (rng.below(4) == 0
                                         ? rng.byte()
                                         : static_cast<std::uint8_t>(0xF0 + 2 * rng.below(8)))
                                  : shape[i]);
        }
    }
    // The last shape may run up to two bytes past the end and is cut there.
    out.resize(end);
}

// A head of 64 bytes and 96 entries of 4 bytes, then code, strings and zero runs in turn; a size
// below 448 ends inside the first two parts.
std::vector<std::uint8_t> program(Prng& rng, std::size_t size) {
    std::vector<std::uint8_t> out;
    put(out, "MZ");
    // Counts 512-byte pages rounded up, and the loop writes the remainder before it: a size of
    // 1000 gives 488 and 2 pages.
    const std::uint16_t pages = static_cast<std::uint16_t>((size + 511) / 512);
    for (std::uint16_t v : {static_cast<std::uint16_t>(size % 512), pages,
                            static_cast<std::uint16_t>(32), static_cast<std::uint16_t>(4),
                            static_cast<std::uint16_t>(0), static_cast<std::uint16_t>(0xFFFF)}) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    out.resize(64, 0);
    // Relocations: rising offsets in one segment.
    std::uint16_t offset = 0x10;
    for (int i = 0; i < 96; ++i) {
        // Steps of 3 to 42 keep the offsets rising, and 96 of them reach 4048 at most, so 16 bits
        // do not wrap.
        offset = static_cast<std::uint16_t>(offset + 3 + rng.below(40));
        out.insert(out.end(), {static_cast<std::uint8_t>(offset),
                               static_cast<std::uint8_t>(offset >> 8), 0, 0});
    }
    while (out.size() < size) {
        code_block(rng, out, 1024 + rng.below(4096));
        // The bound is drawn again before each string, so a block has 1 to 12 strings, and long
        // runs are rare.
        for (unsigned i = 0; i < 1 + rng.below(12); ++i) {
            std::string s = sentence(rng);
            put(out, s);
            out.push_back(0);
        }
        out.resize(out.size() + 16 * rng.below(8), 0);
    }
    out.resize(size);
    return out;
}

// Tokens follow an 8-byte head: 0x80 to 0x83 carry a length byte and that much text, 0x84 to 0x8B
// a number below 16 and a zero.
std::vector<std::uint8_t> compiled_script(Prng& rng, std::size_t size) {
    std::vector<std::uint8_t> out;
    put(out, "TL5RDY");
    out.push_back(1);
    out.push_back(0);
    while (out.size() < size) {
        const unsigned op = rng.below(12);
        out.push_back(static_cast<std::uint8_t>(0x80 + op));
        if (op < 4) {
            // At most 31 characters, so the length fits its byte. substr stops at the end of a
            // shorter sentence, and s.size() records what was really taken.
            const std::string s = sentence(rng).substr(0, 8 + rng.below(24));
            out.push_back(static_cast<std::uint8_t>(s.size()));
            put(out, s);
        } else {
            out.push_back(static_cast<std::uint8_t>(rng.below(16)));
            out.push_back(0);
        }
    }
    out.resize(size);
    return out;
}

// Records of 32 bytes: a number, low byte first, a word padded with zeros to 16, four values below
// 8, then 0xFF. Padding is counted from start, so records stay aligned whatever the word's length.
std::vector<std::uint8_t> data(Prng& rng, std::size_t size) {
    std::vector<std::uint8_t> out;
    for (std::uint16_t record = 0; out.size() < size; ++record) {
        const std::size_t start = out.size();
        out.push_back(static_cast<std::uint8_t>(record));
        out.push_back(static_cast<std::uint8_t>(record >> 8));
        put(out, WORDS[rng.below(WORDS.size())]);
        out.resize(start + 16, 0);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(rng.below(8)));
        out.resize(start + 32, 0xFF);
    }
    out.resize(size);
    return out;
}

// After a 32-byte head come runs of 1 to 12 equal bytes out of 0x00, 0x11, 0x22 and 0x33.
std::vector<std::uint8_t> icon(Prng& rng, std::size_t size) {
    std::vector<std::uint8_t> out = {'B', 'A', 26, 0, 0, 0, 0, 0, 0, 0, 'C', 'I'};
    out.resize(32, 0);
    // A 32 x 32 picture: runs of a few colours.
    while (out.size() < size) {
        const std::uint8_t colour = static_cast<std::uint8_t>(rng.below(4) * 0x11);
        out.resize(out.size() + 1 + rng.below(12), colour);
    }
    out.resize(size);
    return out;
}

} // namespace

std::vector<std::uint8_t> sample_content(ContentKind kind, std::string_view seed_name,
                                         std::size_t size) {
    Prng rng(seed_name);
    if (size == 0) return {};
    switch (kind) {
    case ContentKind::Document: return document(rng, size);
    case ContentKind::Script: return script(rng, size);
    case ContentKind::ModemDatabase: return modem_database(rng, size);
    case ContentKind::Program: return program(rng, size);
    case ContentKind::CompiledScript: return compiled_script(rng, size);
    case ContentKind::Data: return data(rng, size);
    case ContentKind::Icon: return icon(rng, size);
    case ContentKind::Random: break;
    }
    // Random breaks out of the switch to here, as does a value outside the enum.
    std::vector<std::uint8_t> out(size);
    for (auto& b : out) b = rng.byte();
    return out;
}

} // namespace tl5pack
