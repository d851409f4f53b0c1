/*
 * Builds the low and the high set with tl5pack mkdist and holds the resulting folders against the
 * installer's catalogue. The MkDist fixture builds both once into a shared directory, where each
 * set has its disk folders and the payload they were made from. The tests read that directory
 * without changing it; the two that need a different payload copy it to a directory of their own
 * first. SETS holds what differs between the sets, and payload() gives the unpacked file that a
 * catalogue entry stands for.
 */
#include "engine/catalogue.hpp"
#include "pack/file_io.hpp"
#include "pack/sample_content.hpp"
#include "pack/unpacker.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace tl5pack;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> slurp(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(read_whole_file(p, bytes, error)) << error;
    return bytes;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One catalogue entry stands for both batch files, so its name stops at the dot. Code that needs
// real files has to put BAT or CMD in itself.
bool is_batch(const CatalogueEntry& e) {
    return std::strcmp(e.source_name, "install.") == 0;
}

// Looks at one level, counts folders like files and keeps the case of the names.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir)) names.insert(item.path().filename());
    return names;
}

// capacity and cluster are in bytes.
struct SetCase {
    const char* name;
    int disks;
    std::uint64_t capacity; // data area of the format
    std::uint64_t cluster;
    int marker_offset; // disk n carries marker n + offset
};

// The low set's disks hold 354 * 1024 = 362496 bytes, the high set's 2371 * 512 = 1213952. Low
// disks 1 to 4 carry markers 1 to 4; with the offset of 1, high disks 1 and 2 carry markers 2 and
// 3.
const SetCase SETS[] = {
    {.name = "low", .disks = 4, .capacity = 354 * 1024, .cluster = 1024, .marker_offset = 0},
    {.name = "high", .disks = 2, .capacity = 2371 * 512, .cluster = 512, .marker_offset = 1}};

class MkDist : public testing::Test {
  protected:
    // gtest calls this once before the first test of the suite. The members are static because
    // each test gets a new fixture object, while the built sets must outlast them.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        for (const auto& s : SETS) {
            const auto r = run_tl5pack({"mkdist", "--set", s.name, "--out", dir_->path() / s.name});
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }
    static void TearDownTestSuite() { delete dir_; }
    static fs::path root(const SetCase& s) { return dir_->path() / s.name; }
    // Always looks in the high set's payload; GroupTotalsAreTheBuiltInByteCounts checks that the
    // low set's is the same. The batch entry maps to install.BAT, whose bytes install.CMD repeats.
    static fs::path payload(const CatalogueEntry& e) {
        return dir_->path() / "high" / "payload" / (is_batch(e) ? "install.BAT" : e.dest_name);
    }
    static TempDir* dir_;
};
TempDir* MkDist::dir_ = nullptr;

TEST_F(MkDist, EveryEntryLiesOnItsDiskAndNothingElse) {
    for (const auto& s : SETS) {
        // The one extra is the payload folder.
        EXPECT_EQ(names_in(root(s)).size(), static_cast<std::size_t>(s.disks) + 1) << s.name;
        for (int d = 1; d <= s.disks; ++d) {
            std::set<std::string> expected;
            for (const auto& e : catalogue) {
                // The number of disks tells the sets apart: four means the low set and its column
                // of the catalogue.
                if ((s.disks == 4 ? e.low_set_disk : e.high_set_disk) != d) continue;
                if (is_batch(e)) {
                    // The one entry becomes two files on the disk.
                    expected.insert({"install.BAT", "install.CMD"});
                } else {
                    expected.insert(e.source_name);
                }
            }
            // Comparing whole sets finds a missing file as well as one too many, and a name in the
            // wrong case.
            EXPECT_EQ(names_in(root(s) / ("disk" + std::to_string(d))), expected)
                << s.name << " disk " << d;
        }
    }
}

TEST_F(MkDist, FilesUnpackToThePayload) {
    for (const auto& s : SETS) {
        for (const auto& e : catalogue) {
            if (is_batch(e)) continue;
            const int d = s.disks == 4 ? e.low_set_disk : e.high_set_disk;
            const auto on_disk = slurp(root(s) / ("disk" + std::to_string(d)) / e.source_name);
            const auto expected = slurp(payload(e));
            const std::string name = e.source_name;
            // The ending of the source name decides: names ending in "bin" are packed, others lie
            // on the disk as they are. Case is levelled first so that BIN counts too.
            if (lower(name).ends_with("bin")) {
                MemoryOutput out;
                ASSERT_EQ(Unpacker::run(on_disk, out), UnpackStatus::Ok) << name;
                EXPECT_TRUE(out.bytes == expected) << name;
                // Packing has to make the file smaller, not just give it back.
                EXPECT_LT(on_disk.size(), expected.size()) << name;
            } else {
                EXPECT_TRUE(on_disk == expected) << name;
            }
        }
    }
}

TEST_F(MkDist, GroupTotalsAreTheBuiltInByteCounts) {
    std::map<FileKind, std::int64_t> totals;
    // A kind not seen before starts at 0. The batch entry adds the size of one file, although two
    // lie on the disk.
    for (const auto& e : catalogue) totals[e.kind] += fs::file_size(payload(e));
    EXPECT_EQ(totals[Core], catalogue_sizes.core_bytes);
    EXPECT_EQ(totals[DosProgram], catalogue_sizes.dos_bytes);
    EXPECT_EQ(totals[Os2Program], catalogue_sizes.os2_bytes);
    EXPECT_EQ(totals[Optional], catalogue_sizes.optional_bytes);
    // Both sets carry the same payload.
    for (const auto& e : catalogue) {
        const auto low = dir_->path() / "low" / "payload" / payload(e).filename();
        EXPECT_TRUE(slurp(low) == slurp(payload(e))) << e.dest_name;
    }
}

TEST_F(MkDist, EachDiskCarriesItsOwnMarkerOnly) {
    for (const auto& s : SETS) {
        for (int d = 1; d <= s.disks; ++d) {
            std::set<std::string> lowered;
            for (const auto& n : names_in(root(s) / ("disk" + std::to_string(d))))
                lowered.insert(lower(n));
            // On disk 1 of the high set this is marker 2.
            const int own = d + s.marker_offset;
            EXPECT_TRUE(lowered.count(lower(disk_markers[own]))) << s.name << " disk " << d;
            // The markers of the set's other disks must not be found here.
            for (int other = 1; other <= s.disks; ++other)
                if (other != d) {
                    // For disk 1 of the high set the foreign marker is 1 + 2 = 3. Both sides are
                    // in lower case because FAT names ignore case, so a marker in another spelling
                    // would still be found on a real disk.
                    EXPECT_FALSE(lowered.count(lower(disk_markers[other + s.marker_offset])))
                        << s.name << " disk " << d;
                }
        }
        EXPECT_TRUE(fs::exists(root(s) / "disk1" / "tl5.mdm")) << s.name;
    }
}

TEST_F(MkDist, BatchFilesStartWithTheLinesTheInstallerRewrites) {
    const std::string head = "echo off\r\nIF NOT EXIST install.bat GOTO err\r\ntl5ins\r\n";
    // The three lines take 10 + 35 + 8 bytes with their CR LF. The ERRORLEVEL line must therefore
    // start at offset 53, and a change of even one character in the head would move it.
    ASSERT_EQ(head.size(), 53U);
    for (const auto& s : SETS) {
        const auto bat = slurp(root(s) / "disk1" / "install.BAT");
        const auto cmd = slurp(root(s) / "disk1" / "install.CMD");
        EXPECT_EQ(bat, cmd);
        const std::string text(bat.begin(), bat.end());
        EXPECT_EQ(text.substr(0, 53), head);
        EXPECT_EQ(text.substr(53, 24), "IF ERRORLEVEL 1 GOTO END");
        EXPECT_TRUE(text.ends_with(":end\r\n"));
        EXPECT_NE(text.find("\r\n:err\r\n"), std::string::npos);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') {
                EXPECT_EQ(text[i - 1], '\r') << "offset " << i;
            }
    }
}

TEST_F(MkDist, DisksFitTheirFormatAndShareOneFileTime) {
    for (const auto& s : SETS) {
        std::set<time_t> times;
        for (int d = 1; d <= s.disks; ++d) {
            std::uint64_t used = 0;
            for (const auto& item :
                 fs::directory_iterator(root(s) / ("disk" + std::to_string(d)))) {
                // Rounds up to whole clusters, as a file occupies them on the disk: with 1024-byte
                // clusters, 1025 bytes take (1025 + 1023) / 1024 = 2 clusters, or 2048 bytes. An
                // empty file takes none.
                used += (item.file_size() + s.cluster - 1) / s.cluster * s.cluster;
                struct stat st {};
                ASSERT_EQ(stat(item.path().c_str(), &st), 0);
                times.insert(st.st_mtime);
            }
            EXPECT_LE(used, s.capacity) << s.name << " disk " << d;
        }
        // times gathers over the disks of a set, so one value means the same time on all of them.
        EXPECT_EQ(times.size(), 1U) << s.name;
        EXPECT_EQ(*times.begin() % 2, 0) << "FAT keeps even seconds";
    }
}

TEST_F(MkDist, SamplePayloadLooksLikeItsKind) {
    // Accepts printable ASCII in lines ended by CR LF. A bare LF fails, and so does a tab, being
    // below 0x20. The last check also turns down a file of fewer than two bytes, before it looks
    // at the end.
    const auto looks_like_text = [](const std::vector<std::uint8_t>& b) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r')) return false;
            if (b[i] != '\r' && b[i] != '\n' && (b[i] < 0x20 || b[i] > 0x7E)) return false;
        }
        return b.size() >= 2 && b[b.size() - 2] == '\r' && b.back() == '\n';
    };
    for (const char* name : {"read.me", "tl5.hlp", "macros.doc", "pickup.sk", "tl5.mdm"}) {
        // An entry with just its destination filled in is enough here: payload() reads nothing
        // else but source_name, which matters only when it is "install.".
        CatalogueEntry e{};
        std::strcpy(e.dest_name, name);
        EXPECT_TRUE(looks_like_text(slurp(payload(e)))) << name;
    }
    for (const char* name : {"tl5dos.exe", "tl5os2.exe", "varconv.exe"}) {
        CatalogueEntry e{};
        std::strcpy(e.dest_name, name);
        const auto bytes = slurp(payload(e));
        // DOS and OS/2 executables begin with the letters MZ.
        EXPECT_EQ(bytes[0], 'M') << name;
        EXPECT_EQ(bytes[1], 'Z') << name;
    }
}

TEST_F(MkDist, SetThatDoesNotFitIsRefusedAndNothingWritten) {
    TempDir dir;
    const fs::path source = dir.path() / "payload";
    fs::copy(dir_->path() / "high" / "payload", source);
    // An incompressible DOS program: disk 2 of the low set cannot take it.
    std::string error;
    // Random bytes do not shrink, and 400000 of them are more than the 362496 a low disk holds
    // even when empty, yet well under the 1213952 of a high one.
    ASSERT_TRUE(write_whole_file(source / "tl5dos.exe",
                                 sample_content(ContentKind::Random, "big", 400000), error));
    const auto low =
        run_tl5pack({"mkdist", "--set", "low", "--out", dir.path() / "low", "--payload", source});
    EXPECT_EQ(low.status, 1);
    EXPECT_NE(low.err.find("disk 2 of the low set does not fit"), std::string::npos) << low.err;
    // Disk 1 would have fitted, but is not there either: the whole set is checked before the first
    // disk is written.
    EXPECT_FALSE(fs::exists(dir.path() / "low" / "disk1"));
    // The high set has room for it.
    const auto high =
        run_tl5pack({"mkdist", "--set", "high", "--out", dir.path() / "high", "--payload", source});
    ASSERT_EQ(high.status, 0) << high.err;
    MemoryOutput out;
    ASSERT_EQ(Unpacker::run(slurp(dir.path() / "high" / "disk1" / "tl5dos.bin"), out),
              UnpackStatus::Ok);
    // Data that packing cannot shrink must come back unchanged too.
    EXPECT_TRUE(out.bytes == slurp(source / "tl5dos.exe"));
    EXPECT_FALSE(fs::exists(dir.path() / "high" / "payload")); // given, not generated
}

TEST_F(MkDist, PayloadWithoutAFileIsRefused) {
    TempDir dir;
    const fs::path source = dir.path() / "payload";
    fs::copy(dir_->path() / "high" / "payload", source);
    // Takes one file away and leaves the rest, so the refusal can be traced to this name, which
    // the message must give.
    fs::remove(source / "ring.sk");
    const auto r =
        run_tl5pack({"mkdist", "--set", "high", "--out", dir.path() / "out", "--payload", source});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ring.sk"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "disk1"));
}

} // namespace
