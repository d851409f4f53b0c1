/*
 * Parses an IMD floppy image held in memory into tracks, then hands them to assemble_tracks() to
 * build the disk. After the signature and the text comment, read_imd() reads tracks until the
 * bytes run out; read_track() takes each header with its tables, and read_record() each sector.
 * They all pull from one Cursor, so the order of the reads must match the order of the file. An
 * empty string means success, and the first error ends the parse with its message.
 */
#include "machine/fat/imd_reader.hpp"

#include <algorithm>
#include <cstring>

namespace machine::fat {

namespace {

// Flag bits in the head byte of a track header, whose low six bits hold the head number.
constexpr std::uint8_t CYLINDER_MAP = 0x80;
constexpr std::uint8_t HEAD_MAP = 0x40;
constexpr std::uint8_t SIZE_TABLE = 0xFF;

// The bytes after the comment, read with a bound at every step.
class Cursor {
  public:
    Cursor(std::span<const std::uint8_t> file, std::size_t at) : file_(file), at_(at) {}
    bool done() const { return at_ >= file_.size(); }
    std::size_t at() const { return at_; }
    bool take(std::size_t n, std::span<const std::uint8_t>& out) {
        // The cursor starts no further than the file's end and never passes it, so the subtraction
        // cannot wrap. A failed take leaves both at_ and `out` as they were.
        if (n > file_.size() - at_) return false;
        out = file_.subspan(at_, n);
        at_ += n;
        return true;
    }

  private:
    std::span<const std::uint8_t> file_;
    std::size_t at_;
};

std::string where(const PreservedTrack& t) {
    return "cylinder " + std::to_string(t.cylinder) + " head " + std::to_string(t.head);
}

// One sector record: its type, then nothing, its bytes or a fill byte.
std::string read_record(Cursor& in, std::uint32_t bytes, PreservedTrack::Sector& s) {
    std::span<const std::uint8_t> type;
    if (!in.take(1, type)) return "truncated";
    if (type[0] > 8) return "sector record type " + std::to_string(type[0]) + " out of range";
    if (type[0] == 0) return {}; // the data could not be read
    // Odd types carry the whole sector, even ones a single fill byte: with 512-byte sectors, type
    // 1 takes 512 bytes, while type 2 takes one and repeats it 512 times.
    const bool filled = type[0] % 2 == 0;
    std::span<const std::uint8_t> data;
    if (!in.take(filled ? 1 : bytes, data)) return "truncated";
    if (filled)
        s.data.emplace(bytes, data[0]);
    else
        s.data.emplace(data.begin(), data.end());
    return {};
}

// `room`: the sector bytes the file may still hold before it is larger
// than any floppy (a fill byte stands for a whole sector).
std::string read_track(Cursor& in, PreservedTrack& t, std::uint64_t& room) {
    std::span<const std::uint8_t> head;
    if (!in.take(5, head)) return "truncated track header at byte " + std::to_string(in.at());
    if (head[0] > 5) return "track mode " + std::to_string(head[0]) + " out of range";
    t.cylinder = head[1];
    t.head = head[2] & 0x3F;
    if (t.head > 1) return where(t) + ": head out of range";
    const std::uint32_t count = head[3];
    const std::uint8_t code = head[4];
    if (code > 6 && code != SIZE_TABLE)
        return where(t) + ": sector size code " + std::to_string(code) + " out of range";
    std::span<const std::uint8_t> numbers, skipped;
    if (!in.take(count, numbers)) return where(t) + ": truncated";
    // Each map has one byte per sector. The contents are not used, but they must be stepped over
    // to reach the tables and records behind them.
    if ((head[2] & CYLINDER_MAP) && !in.take(count, skipped)) return where(t) + ": truncated";
    if ((head[2] & HEAD_MAP) && !in.take(count, skipped)) return where(t) + ": truncated";
    // Code 2 gives 128 << 2 = 512 bytes, and code 6 gives 8192. SIZE_TABLE is no shift count, so
    // the size starts at 128 until the table's first entry replaces it.
    t.sector_bytes = 128u << (code == SIZE_TABLE ? 0 : code);
    if (code == SIZE_TABLE) {
        // Sizes of their own per sector: a PC disk has one size throughout.
        std::span<const std::uint8_t> sizes;
        if (!in.take(std::size_t{count} * 2, sizes)) return where(t) + ": truncated";
        for (std::size_t i = 0; i < count; ++i) {
            // Low byte first: the bytes 0x00, 0x02 mean 512.
            const std::uint32_t size = sizes[2 * i] | (sizes[2 * i + 1] << 8);
            if (i == 0) t.sector_bytes = size;
            if (size != t.sector_bytes || size == 0 || size > 8192)
                return where(t) + ": sector sizes differ or are out of range";
        }
    }
    const std::uint64_t track_bytes = std::uint64_t{count} * t.sector_bytes;
    // Checked before any record is read, since a filled record of two bytes can grow to 8192 in
    // memory. The allowance is shared by all tracks of the file.
    if (track_bytes > room) return where(t) + ": more sectors than any floppy holds";
    room -= track_bytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        PreservedTrack::Sector s;
        s.number = numbers[i];
        if (std::string err = read_record(in, t.sector_bytes, s); !err.empty())
            return where(t) + " sector " + std::to_string(s.number) + ": " + err;
        t.sectors.push_back(std::move(s));
    }
    return {};
}

} // namespace

bool looks_like_imd(std::span<const std::uint8_t> file) {
    return file.size() >= 4 && std::memcmp(file.data(), "IMD ", 4) == 0;
}

std::string read_imd(std::span<const std::uint8_t> file, PreservedDisk& out) {
    if (!looks_like_imd(file)) return "not an ImageDisk file";
    const auto end = std::find(file.begin(), file.end(), std::uint8_t{0x1A});
    if (end == file.end()) return "the comment never ends (truncated)";
    // The first track header follows directly after the 0x1A byte that ends the comment.
    Cursor in(file, static_cast<std::size_t>(end - file.begin()) + 1);
    std::vector<PreservedTrack> tracks;
    std::uint64_t room = MAX_PRESERVED_BYTES;
    // Each track uses up at least its five header bytes, so the loop ends. Stray bytes after the
    // last track are taken as another header.
    while (!in.done()) {
        PreservedTrack t;
        if (std::string err = read_track(in, t, room); !err.empty()) return err;
        tracks.push_back(std::move(t));
    }
    // `out` is not touched until every track has been parsed.
    out.format = "ImageDisk (IMD)";
    return assemble_tracks(tracks, out);
}

} // namespace machine::fat
