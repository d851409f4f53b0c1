/*
 * Translates between the raw bytes of a directory slot and DirEntry, and between the blank-padded
 * 11-byte name and its dotted text. decode_entry() takes any slot as a short entry without
 * checking, so slot_kind() has to be asked first. A lead byte of E5h marks a deleted slot; a name
 * that really begins with it is therefore stored with 05h, which short_name() puts in and
 * name_text() turns back.
 */
#include "machine/fat/dir_entry.hpp"

#include "machine/drives/dos_path.hpp"
#include "machine/drives/letter_case.hpp"
#include "machine/fat/byte_order.hpp"

#include <algorithm>
#include <cstring>

namespace machine::fat {

namespace {

constexpr std::uint8_t END_MARK = 0x00;
constexpr std::uint8_t DELETED = 0xE5;
constexpr std::uint8_t KANJI_E5 = 0x05;

} // namespace

// The order matters. The first byte rules out free slots before their leftover attributes are
// looked at, and the long-name test precedes the label test because 0Fh contains the label bit:
// 0Fh is LongName, 28h is Label.
SlotKind slot_kind(const std::uint8_t* raw) {
    if (raw[0] == END_MARK) return SlotKind::End;
    if (raw[0] == DELETED) return SlotKind::Deleted;
    if ((raw[11] & attr::long_name) == attr::long_name) return SlotKind::LongName;
    if ((raw[11] & attr::volume_label) != 0) return SlotKind::Label;
    if (raw[0] == '.') return SlotKind::Dot;
    return SlotKind::Entry;
}

DirEntry decode_entry(const std::uint8_t* raw) {
    DirEntry e;
    std::memcpy(e.name.data(), raw, e.name.size());
    e.attributes = raw[11];
    e.created_tenths = raw[13];
    e.created.time = get16(raw + 14);
    e.created.date = get16(raw + 16);
    e.accessed = get16(raw + 18);
    e.stamp.time = get16(raw + 22);
    e.stamp.date = get16(raw + 24);
    e.first_cluster = get16(raw + 26);
    e.size = get32(raw + 28);
    return e;
}

void encode_entry(const DirEntry& e, std::uint8_t* raw) {
    std::memcpy(raw, e.name.data(), e.name.size());
    raw[11] = e.attributes;
    raw[13] = e.created_tenths;
    put16(raw + 14, e.created.time);
    put16(raw + 16, e.created.date);
    put16(raw + 18, e.accessed);
    put16(raw + 20, 0); // high cluster word: FAT32 only
    put16(raw + 22, e.stamp.time);
    put16(raw + 24, e.stamp.date);
    put16(raw + 26, e.first_cluster);
    put32(raw + 28, e.size);
}

std::string name_text(const ShortName& n) {
    std::string out;
    // The first blank ends each half, so "TL5     MDM" gives "TL5.MDM". Only a leading 05h is
    // turned back; further on it stays as it is.
    for (std::size_t i = 0; i < 8 && n[i] != ' '; ++i)
        out += static_cast<char>(i == 0 && n[i] == KANJI_E5 ? DELETED : n[i]);
    if (n[8] != ' ') {
        out += '.';
        for (std::size_t i = 8; i < 11 && n[i] != ' '; ++i) out += static_cast<char>(n[i]);
    }
    return out;
}

bool short_name(std::string_view upper_name, ShortName& out) {
    out.fill(' ');
    // The first dot splits the name, and a second one is refused below. Without a dot, substr()
    // takes the whole name as the base.
    const std::size_t dot = upper_name.find('.');
    const std::string_view base = upper_name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : upper_name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || base.front() == ' ') return false;
    if (ext.find('.') != std::string_view::npos) return false;
    for (const std::string_view part : {base, ext})
        for (const char c : part)
            if (reserved_name_char(static_cast<unsigned char>(c))) return false;
    std::copy(base.begin(), base.end(), out.begin());
    std::copy(ext.begin(), ext.end(), out.begin() + 8);
    if (out[0] == DELETED) out[0] = KANJI_E5;
    return true;
}

bool same_name(const ShortName& a, const ShortName& b) {
    const auto text = [](const ShortName& n) {
        return std::string_view(reinterpret_cast<const char*>(n.data()), n.size());
    };
    // The qualifier is needed: inside this namespace the plain name finds the ShortName version,
    // which takes no text.
    return machine::same_name(text(a), text(b));
}

// Rotates the sum right by one bit and adds the next byte, modulo 256. After 41h, a 42h gives 80h
// + 20h + 42h = E2h.
std::uint8_t long_name_checksum(const ShortName& name) {
    std::uint8_t sum = 0;
    for (const std::uint8_t c : name)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
    return sum;
}

// Changes the first byte alone; the rest of the entry stays readable in the slot.
void mark_deleted(std::uint8_t* raw) {
    raw[0] = DELETED;
}

} // namespace machine::fat
