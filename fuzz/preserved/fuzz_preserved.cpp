// libFuzzer target: the readers of preserved floppy formats and the
// decoder of Teledisk's advanced compression. The first byte picks the
// reader (0 ImageDisk, 1 Teledisk, 2 Teledisk compressed, 3 the decoder
// alone); the header is mended so that the reader gets past it. A disk that
// reads is mounted as a FAT volume through a snapshot and written to. Damage
// may give errors, never a crash, a hang or a disk larger than any floppy.
#include "machine/fat/fat_image.hpp"
#include "machine/fat/imd_reader.hpp"
#include "machine/fat/lzss_huffman.hpp"
#include "machine/fat/preserved_disk.hpp"
#include "machine/fat/sector_overlay.hpp"
#include "machine/fat/td0_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

namespace fat = machine::fat;

void mend_td0(std::vector<std::uint8_t>& file, bool advanced) {
    if (file.size() < 12) file.resize(12);
    file[0] = advanced ? 't' : 'T';
    file[1] = advanced ? 'd' : 'D';
    if (advanced && file[4] < 20) file[4] = 21;
    const std::uint16_t crc = fat::td0_crc(std::span(file.data(), 10));
    file[10] = static_cast<std::uint8_t>(crc);
    file[11] = static_cast<std::uint8_t>(crc >> 8);
}

void use(fat::PreservedDisk disk) {
    if (disk.bytes.size() > fat::MAX_PRESERVED_BYTES) __builtin_trap();
    std::string error;
    auto source = std::make_unique<fat::PreservedSectors>(std::move(disk), -1);
    auto snapshot = fat::SectorOverlay::snapshot(std::move(source), error);
    if (!snapshot) return;
    auto v = fat::FatImage::mount(std::move(snapshot), error);
    if (!v) return;
    std::vector<fat::FatNode> list;
    v->list({}, list);
    fat::FatOpen how;
    how.write = how.create = how.truncate = true;
    int file = 0;
    bool created = false;
    if (!v->open({"FUZZ.TXT"}, how, file, created).ok()) return;
    const std::uint8_t text[] = "fuzz";
    std::size_t n = 0;
    v->write(file, 0, text, n);
    v->close(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> file(data + 1, data + size);
    fat::PreservedDisk disk;
    switch (data[0] % 4) {
    case 0:
        if (file.size() < 4) file.resize(4);
        std::memcpy(file.data(), "IMD ", 4);
        if (fat::read_imd(file, disk).empty()) use(std::move(disk));
        break;
    case 1:
    case 2:
        mend_td0(file, data[0] % 4 == 2);
        if (fat::read_td0(file, disk).empty()) use(std::move(disk));
        break;
    default: {
        std::vector<std::uint8_t> out;
        fat::lzhuf::decode(file, out, 1 << 16);
        if (out.size() > (1 << 16)) __builtin_trap();
    }
    }
    return 0;
}
