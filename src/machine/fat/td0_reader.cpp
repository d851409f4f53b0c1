/*
 * Reads a Teledisk image held in memory into a list of tracks and hands them to assemble_tracks,
 * which fills the disk. A single Cursor moves forward through the body, so comment, track headers,
 * sector headers and data blocks must be taken in file order. Failures travel up as text, with an
 * empty string for success, and read_tracks prefixes the cylinder, head and sector. Checks run on
 * each header or sector before its contents are kept.
 */
#include "machine/fat/td0_reader.hpp"

#include "machine/fat/lzss_huffman.hpp"

#include <cstring>

namespace machine::fat {

namespace {

constexpr std::size_t HEADER = 12;
constexpr std::uint8_t HAS_COMMENT = 0x80;
constexpr std::uint8_t NO_DATA = 0x30; // not allocated, or an ID without data
constexpr std::uint8_t DUPLICATE = 0x01;
constexpr std::uint8_t END_OF_TRACKS = 0xFF;
// Advanced compression before version 2.0 was another coding.
constexpr std::uint8_t FIRST_LZHUF_VERSION = 20;

class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> data) : data_(data) {}
    // Compares n with what is left instead of adding it to at_, which could overflow; at_ never
    // passes the size, so the subtraction cannot wrap. On failure neither the position nor out
    // changes.
    bool take(std::size_t n, std::span<const std::uint8_t>& out) {
        if (n > data_.size() - at_) return false;
        out = data_.subspan(at_, n);
        at_ += n;
        return true;
    }

  private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

// Low byte first: 34h 12h gives 1234h. The caller must make sure that at + 1 is inside b.
std::uint16_t word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Runs: a literal (0, count, bytes) or a repeated block (n, count, 2^n bytes).
std::string expand_runs(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                        std::size_t size) {
    Cursor c(in);
    // Ends once out holds size bytes, so input after that point is not looked at. A literal of
    // count 0 adds nothing but still uses up its two header bytes, so the loop always advances.
    while (out.size() < size) {
        std::span<const std::uint8_t> head, bytes;
        if (!c.take(2, head)) return "its runs end early";
        if (head[0] == 0) {
            if (!c.take(head[1], bytes)) return "its runs end early";
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else {
            // The exponent limit bounds a block to 256 bytes and is tested before the shift. The
            // count is the number of repeats: 2, 10 and four bytes give 40 bytes.
            if (head[0] > 8 || !c.take(std::size_t{1} << head[0], bytes))
                return "a run out of range";
            // Testing the size at each repeat keeps a large count from growing out by more than
            // one block past the sector; such an overshoot is refused below.
            for (unsigned n = 0; n < head[1] && out.size() < size; ++n)
                out.insert(out.end(), bytes.begin(), bytes.end());
        }
        if (out.size() > size) return "its runs pass the sector's end";
    }
    return {};
}

// out must come in empty, since the pattern and run encodings append to it. The first byte of
// block chooses the encoding and the rest is its input.
std::string sector_data(std::span<const std::uint8_t> block, std::size_t size,
                        std::vector<std::uint8_t>& out) {
    if (block.empty()) return "an empty data block";
    const std::span<const std::uint8_t> rest = block.subspan(1);
    switch (block[0]) {
    case 0:
        if (rest.size() != size) return "a raw block of the wrong size";
        out.assign(rest.begin(), rest.end());
        return {};
    case 1: {
        if (rest.size() != 4) return "a pattern block of the wrong size";
        const std::size_t count = word(rest, 0);
        // The count is in two-byte patterns, so a 512-byte sector needs exactly 256.
        if (count * 2 != size) return "a pattern that does not fill the sector";
        for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), {rest[2], rest[3]});
        return {};
    }
    case 2: return expand_runs(rest, out, size);
    default: return "data encoding " + std::to_string(block[0]) + " unknown";
    }
}

std::string read_sector(Cursor& in, PreservedTrack& t, bool& keep) {
    std::span<const std::uint8_t> h, len, block;
    if (!in.take(6, h)) return "truncated";
    // Codes 0 to 6 give 128 to 8192 bytes; code 2 is 512.
    if (h[3] > 6) return "sector size code " + std::to_string(h[3]) + " out of range";
    const std::size_t size = std::size_t{128} << h[3];
    // The size stays open until a sector has been kept; from then on the others must match it.
    if (t.sectors.empty()) t.sector_bytes = static_cast<std::uint32_t>(size);
    if (size != t.sector_bytes) return "sector sizes differ within the track";
    PreservedTrack::Sector s;
    s.number = h[2];
    // A duplicate is still read and checked in full, because the cursor has to get past its data
    // to reach the next header.
    keep = (h[4] & DUPLICATE) == 0;
    // With either of these flags no length or block follows the header, so nothing more is taken
    // and the sector is kept with empty data.
    if ((h[4] & NO_DATA) == 0) {
        if (!in.take(2, len) || !in.take(word(len, 0), block)) return "truncated";
        std::vector<std::uint8_t> data;
        if (std::string err = sector_data(block, size, data); !err.empty()) return err;
        // The check covers the expanded bytes, not the stored block, so it also catches a wrong
        // expansion.
        if ((td0_crc(data) & 0xFF) != h[5]) return "its data fails its check";
        s.data = std::move(data);
    }
    if (keep) t.sectors.push_back(std::move(s));
    return {};
}

std::string read_tracks(Cursor& in, std::vector<PreservedTrack>& tracks) {
    // One allowance for the whole disk, charged a full sector for each one kept, even one without
    // data.
    std::uint64_t room = MAX_PRESERVED_BYTES;
    for (;;) {
        std::span<const std::uint8_t> h, rest;
        // The count byte is taken alone because the end mark is a single byte with no header after
        // it.
        if (!in.take(1, h)) return "truncated: the end of the tracks is missing";
        if (h[0] == END_OF_TRACKS) return {};
        if (!in.take(3, rest)) return "truncated track header";
        const std::uint8_t head[3] = {h[0], rest[0], rest[1]};
        PreservedTrack t;
        t.cylinder = rest[0];
        // Only the low bit selects the head, while the check below is taken over the whole byte as
        // stored.
        t.head = rest[1] & 1;
        const std::string where =
            "cylinder " + std::to_string(t.cylinder) + " head " + std::to_string(t.head);
        if ((td0_crc(head) & 0xFF) != rest[2]) return where + ": its header fails its check";
        for (unsigned i = 0; i < h[0]; ++i) {
            bool kept = false;
            if (std::string err = read_sector(in, t, kept); !err.empty())
                return where + " sector " + std::to_string(i + 1) + ": " + err;
            if (kept && t.sector_bytes > room) return where + ": more sectors than any floppy";
            if (kept) room -= t.sector_bytes;
        }
        tracks.push_back(std::move(t));
    }
}

} // namespace

// Bitwise, high bit first. Passing an earlier result as crc continues it, so two pieces give the
// same value as their concatenation. From 0, the byte 01h is shifted up to 8000h and the eighth
// step yields A097h.
std::uint16_t td0_crc(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    for (const std::uint8_t b : bytes) {
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0xA097 : crc << 1);
    }
    return crc;
}

bool looks_like_td0(std::span<const std::uint8_t> file) {
    // Must come first: it keeps the signature compare and the check word at bytes 10 and 11 within
    // the file.
    if (file.size() < HEADER) return false;
    if (std::memcmp(file.data(), "TD", 2) != 0 && std::memcmp(file.data(), "td", 2) != 0)
        return false;
    return td0_crc(file.first(10)) == word(file, 10);
}

std::string read_td0(std::span<const std::uint8_t> file, PreservedDisk& out) {
    if (!looks_like_td0(file)) return "not a Teledisk file";
    // The signature is already known to be one of the two, so its first letter settles which.
    const bool advanced = file[0] == 't';
    // Declared out here because body and the cursor point into it until the tracks are read.
    std::vector<std::uint8_t> expanded;
    std::span<const std::uint8_t> body = file.subspan(HEADER);
    if (advanced) {
        if (file[4] < FIRST_LZHUF_VERSION)
            return "the advanced compression of Teledisk 1.x is not supported";
        // Headers and runs on top of every sector: a little more than the sectors.
        if (!lzhuf::decode(body, expanded, 2 * MAX_PRESERVED_BYTES))
            return "its compressed stream expands past any floppy";
        body = expanded;
    }
    Cursor in(body);
    if (file[7] & HAS_COMMENT) {
        std::span<const std::uint8_t> h, text;
        if (!in.take(10, h) || !in.take(word(h, 2), text)) return "truncated comment";
        // The check starts after its own two bytes: the remaining eight of the header, then the
        // text, chained through the crc argument.
        if (td0_crc(text, td0_crc(h.subspan(2))) != word(h, 0))
            return "its comment fails its check";
    }
    std::vector<PreservedTrack> tracks;
    // Until every track has been read, out is untouched, so a damaged file leaves the caller's
    // disk as it was.
    if (std::string err = read_tracks(in, tracks); !err.empty()) return err;
    out.format = advanced ? "Teledisk (TD0, advanced compression)" : "Teledisk (TD0)";
    return assemble_tracks(tracks, out);
}

} // namespace machine::fat
