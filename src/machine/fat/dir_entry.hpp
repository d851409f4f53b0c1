// The 32-byte directory entry of a FAT volume: its 8.3 name, attributes,
// creation, last-access and last-write stamps, first cluster and size; and
// the marks of free, deleted and long-name entries.
#pragma once

#include "machine/drives/dos_stamp.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace machine::fat {

inline constexpr std::size_t ENTRY_BYTES = 32;

namespace attr {
constexpr std::uint8_t read_only = 0x01;
constexpr std::uint8_t hidden = 0x02;
constexpr std::uint8_t system = 0x04;
constexpr std::uint8_t volume_label = 0x08;
constexpr std::uint8_t directory = 0x10;
constexpr std::uint8_t archive = 0x20;
constexpr std::uint8_t long_name = 0x0F; // all four low bits: a long-name part
} // namespace attr

using machine::DosStamp;

using ShortName = std::array<std::uint8_t, 11>; // "TL5     MDM"

struct DirEntry {
    ShortName name{};
    std::uint8_t attributes = 0;
    DosStamp created;
    // The creation time beyond its two-second steps, in units of 10 ms
    // (0-199), whatever the field is usually called.
    std::uint8_t created_tenths = 0;
    std::uint16_t accessed = 0; // the last-access date: the format keeps no time
    DosStamp stamp;             // the last write
    std::uint32_t first_cluster = 0;
    std::uint32_t size = 0;

    bool is_dir() const { return (attributes & attr::directory) != 0; }
};

// What one slot holds.
enum class SlotKind { End, Deleted, LongName, Label, Dot, Entry };

SlotKind slot_kind(const std::uint8_t* raw);
DirEntry decode_entry(const std::uint8_t* raw);
// Writes e over the slot, keeping the byte that this library does not set
// (the case flags).
void encode_entry(const DirEntry& e, std::uint8_t* raw);

// "NAME.EXT" for the short name (the 05h lead byte read as E5h).
std::string name_text(const ShortName& name);
// The short name of an 8.3 name already cut and made upper case by the
// caller ("TL5.MDM"); false when it does not fit 8.3 or holds what an entry
// cannot (a leading blank, a reserved character).
bool short_name(std::string_view upper, ShortName& out);
// The same names without regard to case (ASCII letters).
bool same_name(const ShortName& a, const ShortName& b);

// The checksum that a long-name part keeps of its short entry.
std::uint8_t long_name_checksum(const ShortName& name);

// Marks a slot deleted.
void mark_deleted(std::uint8_t* raw);

} // namespace machine::fat
