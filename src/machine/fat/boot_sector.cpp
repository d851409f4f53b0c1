/*
 * Turns a boot sector, or the bare size of an image, into a FatLayout, and a FatLayout back into a
 * boot sector. read_layout() tries read_bpb() first and falls back on classic_layout(); both ways
 * pass through finish_layout(), which derives the regions and refuses what does not add up. The
 * readers fill a local layout and copy it to out only once it has passed, so a refused volume
 * leaves out as it was.
 */
#include "machine/fat/boot_sector.hpp"

#include "machine/fat/byte_order.hpp"

#include <array>
#include <cstring>

namespace machine::fat {

namespace {

constexpr std::uint32_t FAT12_LIMIT = 4085;
constexpr std::uint32_t FAT16_LIMIT = 65525;
constexpr std::uint32_t DIR_ENTRY_BYTES = 32;
constexpr std::size_t SIGNATURE_AT = 510;

// A power of two has a single bit, which the mask clears: 8 & 7 is 0, but 6 & 5 is 4. Zero would
// pass that test and is ruled out first.
bool power_of_two(std::uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

bool valid_media(std::uint32_t m) {
    return m == 0xF0 || m >= 0xF8;
}

struct Classic {
    std::uint32_t kilobytes;
    std::uint8_t media;
    std::uint32_t per_cluster, root_entries, fat_sectors, per_track, heads;
};

// The formats that DOS recognised before boot sectors carried a BPB, and
// the later floppy formats that FORMAT lays out the same way.
constexpr std::array<Classic, 8> CLASSIC_FORMATS{{
    {160, 0xFE, 1, 64, 1, 8, 1},
    {180, 0xFC, 1, 64, 2, 9, 1},
    {320, 0xFF, 2, 112, 1, 8, 2},
    {360, 0xFD, 2, 112, 2, 9, 2},
    {720, 0xF9, 2, 112, 3, 9, 2},
    {1200, 0xF9, 1, 224, 7, 15, 2},
    {1440, 0xF0, 1, 224, 9, 18, 2},
    {2880, 0xF0, 2, 240, 9, 36, 2},
}};

} // namespace

int fat_bits_for(std::uint32_t clusters) {
    if (clusters < FAT12_LIMIT) return 12;
    if (clusters < FAT16_LIMIT) return 16;
    return 32;
}

// Divides by bytes_per_sector and sectors_per_cluster, so neither may be zero; read_bpb() checks
// both before it calls. On an error the layout is left partly derived.
std::string finish_layout(FatLayout& l) {
    // Rounds up to whole sectors: 100 entries are 3200 bytes, and (3200 + 511) / 512 gives 7.
    l.root_sectors = static_cast<std::uint32_t>(
        (std::uint64_t{l.root_entries} * DIR_ENTRY_BYTES + l.bytes_per_sector - 1) /
        l.bytes_per_sector);
    // Summed in 64 bits, so that large counts cannot wrap round to a small sum and pass the next
    // check.
    const std::uint64_t data =
        l.reserved_sectors + std::uint64_t{l.fat_count} * l.fat_sectors + l.root_sectors;
    // Must come before the subtraction below, which would wrap for a volume smaller than its own
    // tables.
    if (data >= l.total_sectors) return "the FATs and the root directory fill the volume";
    l.data_sector = static_cast<std::uint32_t>(data);
    l.clusters = (l.total_sectors - l.data_sector) / l.sectors_per_cluster;
    if (l.clusters == 0) return "the volume has no data cluster";
    l.fat_bits = fat_bits_for(l.clusters);
    if (l.fat_bits == 32) return "FAT32 volumes are not supported";
    // Clusters are numbered from 2, so the FAT needs two entries more than there are clusters. The
    // 160 KB format has 313 clusters and needs 315 entries; its one FAT sector holds 4096 / 12 =
    // 341.
    const std::uint64_t fat_entries =
        std::uint64_t{l.fat_sectors} * l.bytes_per_sector * 8 / static_cast<unsigned>(l.fat_bits);
    if (fat_entries < std::uint64_t{l.clusters} + 2) return "the FAT is too small for the volume";
    return {};
}

std::string read_bpb(std::span<const std::uint8_t> boot, std::uint64_t volume_bytes,
                     FatLayout& out) {
    if (boot.size() < 512) return "the boot sector is cut short";
    const std::uint8_t* b = boot.data();
    FatLayout l;
    l.bytes_per_sector = get16(b + 11);
    l.sectors_per_cluster = b[13];
    l.reserved_sectors = get16(b + 14);
    l.fat_count = b[16];
    l.root_entries = get16(b + 17);
    l.total_sectors = get16(b + 19);
    l.media = b[21];
    l.fat_sectors = get16(b + 22);
    l.sectors_per_track = get16(b + 24);
    l.heads = get16(b + 26);
    l.hidden_sectors = get32(b + 28);
    // A 16-bit count of zero means that the volume's size is in the 32-bit field.
    if (l.total_sectors == 0) l.total_sectors = get32(b + 32);
    const std::uint32_t bps = l.bytes_per_sector;
    if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096)
        return "the sector size in the BPB is out of range";
    // 128 sectors of 512 bytes make 65536 and just pass; 128 of 1024 do not.
    if (!power_of_two(l.sectors_per_cluster) || bps * l.sectors_per_cluster > 65536)
        return "the cluster size in the BPB is out of range";
    if (l.reserved_sectors == 0) return "the BPB reserves no boot sector";
    if (l.fat_count == 0 || l.fat_count > 4) return "the FAT count in the BPB is out of range";
    // FAT32 keeps both counts 0 and its FAT size further on.
    if (l.fat_sectors == 0 && l.root_entries == 0 && get32(b + 36) != 0)
        return "FAT32 volumes are not supported";
    // These two checks follow the FAT32 test, since a FAT32 volume would fail them too and be
    // given a misleading reason.
    if (l.root_entries == 0) return "the BPB gives the root directory no entries";
    if (l.fat_sectors == 0) return "the BPB gives the FAT no sectors";
    if (!valid_media(l.media)) return "the media byte in the BPB is out of range";
    if (l.total_sectors == 0) return "the BPB gives no volume size";
    // Only a shorter image is refused; bytes beyond the volume's end do no harm to the layout.
    if (l.volume_bytes() > volume_bytes) return "the image is shorter than the volume in its BPB";
    if (std::string err = finish_layout(l); !err.empty()) return err;
    out = l;
    return {};
}

bool classic_format(std::uint64_t image_bytes, FatLayout& out) {
    for (const Classic& c : CLASSIC_FORMATS) {
        if (image_bytes != std::uint64_t{c.kilobytes} * 1024) continue;
        // What the table leaves out keeps FatLayout's defaults: 512-byte sectors, one reserved
        // sector, two FATs. For 1440 KB that gives 2880 sectors, data from sector 1 + 2 * 9 + 14 =
        // 33, and 2847 clusters, so FAT12.
        FatLayout l;
        l.sectors_per_cluster = c.per_cluster;
        l.root_entries = c.root_entries;
        l.fat_sectors = c.fat_sectors;
        l.total_sectors = c.kilobytes * 2;
        l.media = c.media;
        l.sectors_per_track = c.per_track;
        l.heads = c.heads;
        l.from_bpb = false;
        if (!finish_layout(l).empty()) return false;
        out = l;
        return true;
    }
    return false;
}

// Each size is in the table once, so the media byte only confirms the match. It could not choose
// alone: 720 KB and 1200 KB share F9h.
bool classic_layout(std::uint64_t image_bytes, std::uint8_t media, FatLayout& out) {
    FatLayout l;
    if (!classic_format(image_bytes, l) || l.media != media) return false;
    out = l;
    return true;
}

std::string read_layout(std::span<const std::uint8_t> boot, std::uint64_t volume_bytes,
                        std::uint8_t first_fat_byte, FatLayout& out) {
    // This reason is kept for the end: when the classic formats do not match either, the caller
    // hears what was wrong with the BPB.
    std::string err = read_bpb(boot, volume_bytes, out);
    if (err.empty()) return err;
    if (classic_layout(volume_bytes, first_fat_byte, out)) return {};
    return err;
}

void write_boot_sector(const FatLayout& l, std::uint32_t serial, std::span<std::uint8_t> sector) {
    // sector must hold at least 512 bytes. Fields not set below rely on being zero.
    std::memset(sector.data(), 0, sector.size());
    std::uint8_t* b = sector.data();
    // The jump counts from its own end: 2 + 3Ch = 62, where the hlt lies.
    b[0] = 0xEB; // a short jump over the BPB to a halt loop
    b[1] = 0x3C;
    b[2] = 0x90;
    std::memcpy(b + 3, "TL5PACK ", 8);
    put16(b + 11, l.bytes_per_sector);
    b[13] = static_cast<std::uint8_t>(l.sectors_per_cluster);
    put16(b + 14, l.reserved_sectors);
    b[16] = static_cast<std::uint8_t>(l.fat_count);
    put16(b + 17, l.root_entries);
    // 65535 sectors still fit the short field. The field not used stays zero, which is how
    // read_bpb() knows to look at the long one.
    if (l.total_sectors < 0x10000)
        put16(b + 19, l.total_sectors);
    else
        put32(b + 32, l.total_sectors);
    b[21] = l.media;
    put16(b + 22, l.fat_sectors);
    put16(b + 24, l.sectors_per_track);
    put16(b + 26, l.heads);
    put32(b + 28, l.hidden_sectors);
    b[36] = l.media == 0xF8 ? 0x80 : 0x00; // drive number
    b[38] = 0x29;                          // the extended fields follow
    put32(b + 39, serial);
    std::memcpy(b + 43, "NO NAME    ", 11);
    std::memcpy(b + 54, l.fat_bits == 16 ? "FAT16   " : "FAT12   ", 8);
    b[62] = 0xF4; // hlt
    // This jump ends at 65 and FDh is -3, so it goes back to the hlt at 62 whenever an interrupt
    // wakes the processor.
    b[63] = 0xEB; // jmp $-1
    b[64] = 0xFD;
    // The signature stays at 510 in larger sectors too, not at their end.
    b[SIGNATURE_AT] = 0x55;
    b[SIGNATURE_AT + 1] = 0xAA;
}

} // namespace machine::fat
