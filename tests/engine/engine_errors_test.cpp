// How the engine ends when a distribution or destination file fails it.
#include "engine/disk_prompt.hpp"
#include "engine/writer.hpp"
#include "fixture_disks.hpp"
#include "machine/drives/drives.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace enginetest;

namespace {

// The line may stand anywhere in the output but must be followed by a newline. The comparison is
// exact, so the case of the file name, C.EXE or a.dat, is part of what a test expects.
void expect_closing(const tl5test::RunResult& r, const std::string& line) {
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.describe();
}

// A bare code stream of 9-bit codes, least significant bit first.
Bytes nine_bit_codes(std::initializer_list<int> codes) {
    // bits holds what has not been written yet, count how many bits that is. For 256 and 'a'
    // (0x61): 256 gives the byte 00 and leaves a 1; 0x61 shifted by one with that 1 gives C3 and
    // leaves two zero bits; the last byte is 00. Codes must be below 512, or they would run into
    // the next one.
    Bytes out;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= static_cast<std::uint32_t>(code) << count;
        // At most 7 bits are left over from the code before, so a code completes one or two bytes.
        for (count += 9; count >= 8; count -= 8, bits >>= 8)
            out.push_back(static_cast<std::uint8_t>(bits));
    }
    // The remaining bits go out as a last byte with zeros above them.
    if (count > 0) out.push_back(static_cast<std::uint8_t>(bits));
    return out;
}

} // namespace

TEST(EngineErrors, BrokenCompressedFileIsRemovedAndReported) {
    struct Case {
        const char* what;
        Bytes stream; // c.bin as on the disk
        // The large value holds the whole install in one cycle; 984 splits it, so that the broken
        // end of the stream is met in a later cycle than its beginning.
        std::uint32_t pool_limit;
    };
    Bytes truncated = packed(sample_bytes("c.bin", 5000));
    // Without its last three bytes the stream stops before its end code.
    truncated.resize(truncated.size() - 3);
    const Case cases[] = {
        {"stream cut short", truncated, 630000},
        {"stream cut short, over several cycles", truncated, 984},
        {"a code beyond the table", nine_bit_codes({256, 'a', 300, 'b', 257}), 630000},
        {"a clear code right after a clear code", nine_bit_codes({256, 256, 'a', 257}), 630000},
        {"an empty compressed file", Bytes{}, 630000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        const std::vector<FixtureFile> files = {raw("a.dat", 3000), compressed("c.bin", "c.exe", 1),
                                                raw("d.dat", 10)};
        EngineSetup s = fixture_setup(dir, files);
        // Replaces the intact c.bin that the fixture made, so it has to follow fixture_setup.
        put_file(dir / "disks/disk1/c.bin", c.stream);
        s.pool_limit = c.pool_limit;
        const auto r = run_engine(s);
        expect_closing(r, "Error 110:C:\\TL5\\C.EXE:TelvoraLink/5 installation aborted");
        // The file finished before stays; the broken one does not.
        expect_tree(dir / "drive-c", {{"TL5/a.dat", files[0].content}}, fixture_stamp(dir));
    }
}

// The first file takes 4096 bytes. With 8192 free, b.dat meets a full disk while it is being
// written. With 4096 free nothing is left for it, and its 1000 bytes are few enough that the error
// appears only at the flush.
TEST(EngineErrors, DestinationThatFillsUpEndsWith111) {
    struct Case {
        const char* what;
        FixtureFile big;
        std::uint64_t free;
    };
    const Case cases[] = {
        {"a plain file, while its bytes are put", raw("b.dat", 20000), 8192},
        {"a plain file, when it is flushed", raw("b.dat", 1000), 4096},
        {"a compressed file, through the decoder", compressed("b.bin", "b.dat", 40000), 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        const std::vector<FixtureFile> files = {raw("a.dat", 4096), c.big};
        EngineSetup s = fixture_setup(dir, files);
        s.config.drives[1].medium.free = c.free;
        const auto r = run_engine(s);
        expect_closing(r, "Error 111:C:\\TL5\\B.DAT:TelvoraLink/5 installation aborted");
        // The file completed before the disk filled up must still be whole.
        const std::string a = find_host(dir / "drive-c", "TL5/a.dat");
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(read_bytes(a) == files[0].content);
    }
}

TEST(EngineErrors, ReadingAndCreatingFailuresNameTheirFile) {
    struct Case {
        const char* what;
        const char* closing;
        // Runs last before the engine starts, and may change either the files on the disks or the
        // configuration and the rows.
        std::function<void(const tl5test::TempDir&, EngineSetup&)> spoil;
    };
    const Case cases[] = {
        {"a distribution file is missing", "Error 102:A:b.dat:",
         [](const tl5test::TempDir& dir, EngineSetup&) {
             std::filesystem::remove(dir / "disks/disk1/b.dat");
         }},
        {"the destination is write-protected", "Error 106:C:\\TL5\\a.dat:",
         [](const tl5test::TempDir&, EngineSetup& s) {
             s.config.drives[1].medium.readonly = true;
         }},
        {"the date cannot be set", "Error 109:C:\\TL5\\A.DAT:",
         [](const tl5test::TempDir&, EngineSetup& s) {
             s.config.failing_calls.insert("DosSetFileInfo");
         }},
        {"no memory for the decoder table", "Error 107:decompression:",
         [](const tl5test::TempDir&, EngineSetup& s) {
             s.config.memory_limit = OUTPUT_BUFFER_SIZE + 30; // the buffer and the smallest pool
             // A compressed first row makes the engine need the decoder table, for which that
             // limit leaves no room.
             s.rows[0] = row("a.bin", "a.dat");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = fixture_setup(dir, {raw("a.dat", 50), raw("b.dat", 60)});
        // Put on the disk in each case, though only the decoder table case has a row for it.
        put_file(dir / "disks/disk1/a.bin", packed(sample_bytes("a.bin", 50)));
        c.spoil(dir, s);
        const auto r = run_engine(s);
        expect_closing(r, std::string(c.closing) + "TelvoraLink/5 installation aborted");
    }
}

// With the destination in the source drive, the distribution disk comes back
// between cycles, and the file being read may have changed on it.
TEST(EngineErrors, FileChangedBetweenCyclesIsReadToItsHeadersLength) {
    struct Case {
        const char* what;
        std::size_t later_size; // of a.dat on the disk offered again; 0: gone
        // A null pointer stands for success; the loop below chooses its checks by it.
        const char* closing;    // none: the install completes
    };
    const Case cases[] = {
        {.what = "shorter", .later_size = 200, .closing = "Error 105:A:A.DAT:"},
        {.what = "gone", .later_size = 0, .closing = "Error 103:A:A.DAT:"},
        {.what = "longer", .later_size = 1500, .closing = nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        const std::vector<FixtureFile> files = {raw("a.dat", 1000), raw("b.dat", 30)};
        EngineSetup s = fixture_setup(dir, files, 3); // disk 2: changed copy, 3: destination
        // Disk 2 has to pass as the first distribution disk, which is known by tl5.mdm, and b.dat
        // will be read from it later.
        for (const char* name : {"tl5.mdm", "b.dat"}) {
            put_file(dir / "disks/disk2/" + name,
                     read_bytes(dir / (std::string("disks/disk1/") + name)));
        }
        if (c.later_size != 0) {
            Bytes later = files[0].content;
            // Shortens the content to 200 bytes or fills it up to 1500 with 'x'. The bytes up to
            // the smaller size stay the same, so the longer copy still installs correctly if
            // reading stops at 1000.
            later.resize(c.later_size, 'x');
            put_file(dir / "disks/disk2/a.dat", later);
        }
        s.config.drives[0].disks[2].format_bytes = 1474560;
        s.pool_limit = 123;
        to_floppy(s);
        // Indices count from 0: the destination is host disk 3, and each request for the
        // distribution disk is answered with host disk 2. The original on disk 1 is thus read only
        // in the first cycle.
        s.disks = [](int disk, int) { return disk == DESTINATION_DISK ? 2 : 1; };
        const auto r = run_engine(s);
        if (c.closing == nullptr) {
            ASSERT_EQ(r.status, 0) << r.describe();
            expect_tree(dir / "disks/disk3", installed(files), fixture_stamp(dir));
        } else {
            expect_closing(r, std::string(c.closing) + "TelvoraLink/5 installation aborted");
        }
    }
}

// The 300 bytes need more than one cycle with a pool of 123. The first part is written to disk 2;
// the next request is answered with disk 3, where the file can be neither opened nor extended. A
// failure to create the file at the start has another code, 106.
TEST(EngineErrors, PartlyWrittenFileThatCannotBeExtendedEndsWith108) {
    tl5test::TempDir dir;
    EngineSetup s = fixture_setup(dir, {raw("a.dat", 300)}, 3);
    auto& disks = s.config.drives[0].disks;
    disks[1].format_bytes = 1474560;
    disks[2].format_bytes = 1474560;
    // Set on index 2 only, so the first destination disk can be written and the failure falls in
    // the second cycle.
    disks[2].readonly = true;
    s.pool_limit = 123;
    to_floppy(s);
    // The second destination prompt is answered with a write-protected disk.
    s.disks = destination_disks_1_then_2();
    const auto r = run_engine(s);
    expect_closing(r, "Error 108:A:\\TL5\\A.DAT:TelvoraLink/5 installation aborted");
}
