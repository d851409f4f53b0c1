// Preserved floppy formats, made and judged by libdsk's dsktrans: the
// sectors of ImageDisk and Teledisk files (plain and in the advanced
// compressed form of our test-only encoder) are those of the raw image,
// whatever the file is called; damaged files are refused in one line.
#include "fat_fixture.hpp"
#include "machine/fat/disk_source.hpp"
#include "machine/fat/imd_reader.hpp"
#include "machine/fat/td0_reader.hpp"
#include "support/td0_compress.hpp"

#include <filesystem>

namespace {

using namespace fattest;
using tl5test::run_external;
namespace fat = machine::fat;

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A 360K floppy with two files, and the same disk as dsktrans writes it.
struct Disks {
    tl5test::TempDir dir;
    std::string raw, imd, td0, advanced;
    Disks() {
        raw = dir / "disk.img";
        tl5test::make_fat_image(raw, 360);
        mcopy_to(raw, dir.write("a.txt", pattern(5000)), "A.TXT");
        mcopy_to(raw, dir.write("b.txt", std::string(3000, 'b')), "B.TXT");
        imd = dir / "disk.imd";
        td0 = dir / "disk.td0";
        EXPECT_EQ(run_external({"dsktrans", "-otype", "imd", raw, imd}).status, 0);
        EXPECT_EQ(run_external({"dsktrans", "-otype", "tele", raw, td0}).status, 0);
        advanced = dir.write("disk.td", "");
        const auto packed = tl5test::td0_advanced(bytes_of(dir.read("disk.td0")));
        dir.write("disk.td", std::string(packed.begin(), packed.end()));
    }
};

std::vector<std::uint8_t> sectors(const std::string& path, std::string& format) {
    fat::DiskSource d = fat::open_disk_source(path, false);
    EXPECT_NE(d.source, nullptr) << path << ": " << d.error;
    if (!d.source) return {};
    format = d.format;
    std::vector<std::uint8_t> out(d.source->bytes());
    EXPECT_TRUE(d.source->read(0, out));
    return out;
}

TEST(PreservedFormats, HoldTheRawImagesSectorsUnderAnyName) {
    Disks d;
    const auto raw = bytes_of(d.dir.read("disk.img"));
    struct Case {
        std::string file, format;
    };
    for (const Case& c : {Case{d.imd, "ImageDisk (IMD)"}, Case{d.td0, "Teledisk (TD0)"},
                          Case{d.advanced, "Teledisk (TD0, advanced compression)"}}) {
        SCOPED_TRACE(c.file);
        // Recognised by content: the name says nothing.
        const std::string renamed = c.file + ".vfd";
        std::filesystem::copy_file(c.file, renamed);
        std::string format;
        EXPECT_TRUE(sectors(renamed, format) == raw);
        EXPECT_EQ(format, c.format);
        auto v = mount(renamed, {.readonly = true});
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(read_all(*v, "A.TXT"), pattern(5000));
        // Asked to be written in place, a preserved file refuses.
        std::string why;
        EXPECT_EQ(FatImage::mount(renamed, false, why), nullptr);
        EXPECT_NE(why.find("never written"), std::string::npos) << why;
    }
    // A raw image keeps the name it was given: .dsk, .flp and no suffix alike.
    std::filesystem::copy_file(d.raw, d.dir / "plain.dsk");
    std::string format;
    EXPECT_TRUE(sectors(d.dir / "plain.dsk", format) == raw);
    EXPECT_EQ(format, "raw image");
}

// The judge of the encoder: dsktrans reads the compressed form back to the
// sectors of the plain one.
TEST(PreservedFormats, DsktransReadsTheAdvancedFormBackToTheSameSectors) {
    Disks d;
    const std::string back = d.dir / "back.img";
    const auto r = run_external({"dsktrans", "-itype", "tele", "-otype", "raw", d.advanced, back});
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 500);
    EXPECT_TRUE(d.dir.read("back.img") == d.dir.read("disk.img"));
    EXPECT_LT(std::filesystem::file_size(d.advanced), std::filesystem::file_size(d.td0));
}

// Every damage is one line, never a crash or a hang (the fuzz target goes on
// from here).
TEST(PreservedFormats, DamagedFilesAreRefusedInOneLine) {
    Disks d;
    const auto imd = bytes_of(d.dir.read("disk.imd"));
    const auto td0 = bytes_of(d.dir.read("disk.td0"));
    const auto advanced = bytes_of(d.dir.read("disk.td"));
    const std::size_t first_track = static_cast<std::size_t>(
        std::find(imd.begin(), imd.end(), std::uint8_t{0x1A}) - imd.begin() + 1);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* says;
    };
    const auto cut = [](std::vector<std::uint8_t> f, std::size_t n) {
        f.resize(n);
        return f;
    };
    const auto poke = [](std::vector<std::uint8_t> f, std::size_t at, std::uint8_t v) {
        f[at] = v;
        return f;
    };
    const std::vector<Case> cases = {
        {"IMD cut inside a track", cut(imd, imd.size() / 2), "truncated"},
        {"IMD without its 1Ah", cut(imd, first_track - 1), "never ends"},
        {"IMD size code 9", poke(imd, first_track + 4, 9), "size code 9"},
        {"IMD record type 12", poke(imd, first_track + 5 + 9, 12), "type 12"},
        {"TD0 cut inside a track", cut(td0, td0.size() / 2), "truncated"},
        // The first track header's check byte.
        {"TD0 track header", poke(td0, 15, static_cast<std::uint8_t>(td0[15] ^ 1)), "check"},
        {"TD0 sector count 200", poke(td0, 12, 200), ""},
        {"TD0 advanced, stream cut", cut(advanced, advanced.size() / 3), "truncated"},
        {"TD0 advanced, stream garbled",
         poke(advanced, 40, static_cast<std::uint8_t>(advanced[40] ^ 0x5A)), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = d.dir.write("damaged", std::string(c.file.begin(), c.file.end()));
        fat::DiskSource s = fat::open_disk_source(file, false);
        EXPECT_EQ(s.source, nullptr);
        EXPECT_TRUE(s.preserved);
        EXPECT_NE(s.error.find("damaged: "), std::string::npos) << s.error;
        EXPECT_NE(s.error.find(c.says), std::string::npos) << s.error;
        EXPECT_EQ(s.error.find('\n'), std::string::npos) << s.error;
    }
}

} // namespace
