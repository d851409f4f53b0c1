/*
 * Checks how the buffer pool is cut into chunks and how the status line is drawn. The engine code
 * runs in a forked child on a configured machine, so its changes to the global pool never reach
 * the parent or the next case. The child hands its findings back as report text, which the parent
 * compares with the expected values.
 */
#include "engine/pool.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The chunk sizes obtained, in slot order, then the final chunk_size.
std::string pool_after(std::uint64_t machine_memory, std::uint32_t memory_limit) {
    machine::MachineConfig cfg;
    cfg.memory_limit = machine_memory;
    const auto result = tl5test::run_forked(cfg, "", [memory_limit]() {
        allocate_pool(memory_limit);
        std::string out;
        // last_slot is an index, not a count. A pool without chunks must have it below 0, so that
        // the loop is skipped and the text is just "/ 30".
        for (int i = 0; i <= pool.last_slot; ++i) {
            const BufferSlot& s = pool.slots[i];
            // A new chunk must start empty; status 1 makes the parent's check fail.
            if (s.fill != s.base) return 1;
            out += std::to_string(s.limit - s.base) + " ";
        }
        out += "/ " + std::to_string(pool.chunk_size);
        tl5test::report(out);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.describe();
    return result.report;
}

} // namespace

// A chunk that cannot be had is halved, rounding down, until it fits or 30 is reached, and the
// first smaller chunk is the last. With 209,000 bytes, three full chunks leave 20,000: 31,500
// fails and 15,750 fits.
TEST(AllocatePool, SizesForLimitsAndMemory) {
    struct Case {
        const char* what;
        std::uint64_t machine_memory = 0; // 0: unlimited
        std::uint32_t memory_limit;
        const char* expected;
    };
    const Case cases[] = {
        {.what = "protected mode, plenty of memory",
         .memory_limit = 630000,
         .expected = "63000 63000 63000 63000 63000 63000 63000 63000 63000 63000 / 63000"},
        {.what = "real mode, 500,000 bytes free",
         .memory_limit = 480000,
         .expected = "63000 63000 63000 63000 63000 63000 63000 31500 / 31500"},
        {.what = "the fourth 63,000 fails",
         .machine_memory = 3 * 63000 + 20000,
         .memory_limit = 630000,
         .expected = "63000 63000 63000 15750 / 15750"},
        {.what = "a limit of whole chunks", .memory_limit = 126000, .expected = "63000 63000 / 30"},
        {.what = "the smallest chunk", .memory_limit = 30, .expected = "30 / 30"},
        {.what = "just below a halving", .memory_limit = 61 + 63000, .expected = "63000 61 / 61"},
        {.what = "nothing can be had",
         .machine_memory = 29,
         .memory_limit = 630000,
         .expected = "/ 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pool_after(c.machine_memory, c.memory_limit), c.expected);
    }
}

TEST(ShowStatus, UpperCasesInPlaceAndPadsOverTheLongerPathBefore) {
    const auto r = tl5test::run_forked(machine::MachineConfig{}, "", []() {
        // Both paths are writable arrays because show_status changes the text it is given. This
        // one has 32 characters and the next 12, so without padding its tail would remain visible.
        char longer[] = "c:\\telvora\\programs\\linktest.ico";
        show_status("Writing", longer);
        char path[] = "c:\\tl5\\a.dat";
        show_status("Writing", path);
        tl5test::report(path);
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.report, "C:\\TL5\\A.DAT");
    const auto& last = r.screens.back();
    // The path padded to 40 columns covers the longer one shown before.
    const std::string line = "Writing " + std::string("C:\\TL5\\A.DAT") + std::string(28, ' ');
    EXPECT_EQ(last.text(10, 10, 48), line);
    // The cell after the gap takes the attribute too.
    EXPECT_EQ(last.attr(10, 59), 0x0B);
    for (int c = 10; c < 58; ++c) EXPECT_EQ(last.attr(10, c), 0x0B) << "column " << c;
    EXPECT_EQ(last.cursor_row, 10);
    EXPECT_EQ(last.cursor_col, 8);
}
