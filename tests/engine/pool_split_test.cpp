// Files split at every kind of pool boundary arrive whole.
#include "fixture_disks.hpp"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// A header is 20 bytes; the one-chunk pool below holds 123, the two-chunk
// pool 63,000 and then 123.
constexpr std::uint32_t ONE_CHUNK = 123;
// Two chunks let a boundary fall inside the pool, where the next chunk follows in the same cycle,
// as well as at its end, where the data must be written out first.
constexpr std::uint32_t TWO_CHUNKS = 63000 + 123;

struct SplitCase {
    const char* what;
    std::uint32_t pool_limit;
    std::vector<FixtureFile> files;
};

} // namespace

TEST(PoolSplit, FilesArriveWholeWhateverTheBoundary) {
    // Each size is chosen with the 20-byte header in mind. In the 123-byte pool, 83 bytes leave
    // 20, too few for a header and data; 82 leave 21, so b.dat starts with one byte and its other
    // 39 follow in the next cycle; 103 leave nothing. In a full chunk 62,960 bytes leave 20 and
    // 62,980 leave nothing, while 62,940 leave 40, of which the header of the empty file takes
    // half.
    const SplitCase cases[] = {
        {"20 bytes left: the next header waits for the next cycle",
         ONE_CHUNK,
         {raw("a.dat", 83), raw("b.dat", 10)}},
        {"exactly 21 bytes left: header and one byte",
         ONE_CHUNK,
         {raw("a.dat", 82), raw("b.dat", 40)}},
        {"a file fills the last chunk exactly", ONE_CHUNK, {raw("a.dat", 103), raw("b.dat", 5)}},
        {"the last file fills the last chunk exactly", ONE_CHUNK, {raw("a.dat", 103)}},
        {"files longer than the pool, plain and compressed",
         ONE_CHUNK,
         {raw("a.dat", 1000), compressed("c.bin", "c.exe", 3000), raw("d.dat", 7)}},
        {"empty files", ONE_CHUNK, {raw("e.dat", 0), raw("f.dat", 0), raw("g.dat", 30)}},
        {"the smallest pool", 30, {compressed("c.bin", "c.exe", 600), raw("a.dat", 12)}},
        {"20 bytes left in the first chunk: the header goes to the next",
         TWO_CHUNKS,
         {raw("a.dat", 62960), raw("b.dat", 100)}},
        {"a file runs on from one chunk into the next",
         TWO_CHUNKS,
         {raw("a.dat", 63050), raw("b.dat", 10), compressed("c.bin", "c.exe", 90000)}},
        {"an empty file, then a header at the start of the next chunk",
         TWO_CHUNKS,
         {raw("a.dat", 62940), raw("e.dat", 0), raw("b.dat", 50)}},
        {"a file fills the first chunk exactly",
         TWO_CHUNKS,
         {raw("a.dat", 62980), raw("b.dat", 50), raw("d.dat", 200000)}},
        {"a compressed file across many cycles of two chunks",
         TWO_CHUNKS,
         {compressed("c.bin", "c.exe", 400000), raw("b.dat", 1)}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = fixture_setup(dir, c.files);
        // Only the pool limit differs from a plain fixture install, so a failure points at the
        // splitting.
        s.pool_limit = c.pool_limit;
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        // The comparison covers contents, dates and extra files, so an empty file must really be
        // created and not merely skipped.
        expect_tree(dir / "drive-c", installed(c.files), fixture_stamp(dir));
    }
}

TEST(PoolSplit, ProgressLineEndsAtTheFilesShare) {
    struct Case {
        const char* what;
        std::vector<FixtureFile> files;
        std::uint32_t pool_limit;
        const char* last_figure;
        const char* status; // the status line of the last file
    };
    // Files of up to 100 bytes gain one percent a byte, so 99 bytes stop at 99%, and 200 bytes
    // reach 100%. In the three-cycle case the first two cycles each lose the figure for their last
    // byte: 9 + 29 + 10 = 48.
    const Case cases[] = {
        {"10 bytes", {raw("a.dat", 10)}, 630000, " 10%", "Writing C:\\TL5\\A.DAT"},
        {"200 bytes", {raw("a.dat", 200)}, 630000, "100%", "Writing C:\\TL5\\A.DAT"},
        {"99 bytes", {raw("a.dat", 99)}, 630000, " 99%", "Writing C:\\TL5\\A.DAT"},
        {"100 bytes", {raw("a.dat", 100)}, 630000, "100%", "Writing C:\\TL5\\A.DAT"},
        // 10, 30 and 10 bytes in three cycles: the figure goes on from where it
        // stood, and the byte that empties a cycle's pool shows none.
        {"three cycles", {raw("a.dat", 50)}, 30, " 48%", "Writing C:\\TL5\\A.DAT"},
        {"an empty file leaves the figure alone",
         {raw("a.dat", 200), raw("e.dat", 0)},
         630000,
         "100%",
         "Writing C:\\TL5\\E.DAT"},
        {"compressed",
         {compressed("c.bin", "c.exe", 3000)},
         630000,
         "100%",
         "Decompressing C:\\TL5\\C.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl5test::TempDir dir;
        EngineSetup s = fixture_setup(dir, c.files);
        s.pool_limit = c.pool_limit;
        const auto r = run_engine(s);
        ASSERT_EQ(r.status, 0) << r.describe();
        // The last screen still shows the file handled last, since nothing redraws these lines
        // after it.
        const auto& last = r.screens.back();
        // The width of 28 is 14 for the label with its space, 4 for the padded figure and 10 for
        // the ending, so the figures in the table must keep their leading blank.
        EXPECT_EQ(last.text(12, 10, 28),
                  std::string("Current file: ") + c.last_figure + " completed")
            << last.dump();
        // The leading blanks are part of the check: the status text has to start in column 10.
        EXPECT_EQ(last.trimmed(10), std::string(10, ' ') + c.status) << last.dump();
    }
}
