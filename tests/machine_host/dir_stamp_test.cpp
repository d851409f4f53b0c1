// When a directory's stamp can be trusted to move with the next change: only
// once the host's clock has left the stamp's tick, or for stamps in whole
// seconds (a file system that may count two-second steps), its step.
#include "machine/hostfs/dir_stamp.hpp"

#include <gtest/gtest.h>

namespace {

using machine::DirStamp;

constexpr long MS = 1'000'000;

TEST(DirStamp, SettledOnlyOnceTheClockLeftItsTick) {
    const timespec read{1'000'000, 500 * MS};
    struct Case {
        const char* what;
        timespec modified;
        timespec changed;
        bool settled;
    } cases[] = {
        {"long before the read", {999'990, 1}, {999'990, 1}, true},
        {"a tick and more before", {1'000'000, 470 * MS}, {1'000'000, 470 * MS}, true},
        // A change later in the same tick may give the same stamp.
        {"in the read's tick", {1'000'000, 490 * MS}, {1'000'000, 490 * MS}, false},
        {"after the read (the host's clock went back)", {1'000'001, 0}, {1'000'001, 1}, false},
        // Touched back in time: its change stamp is still the recent one.
        {"modified long ago, changed just now", {999'000, 1}, {1'000'000, 499 * MS}, false},
        // Whole seconds: perhaps two-second steps, which the read may share.
        {"whole seconds, a second before", {999'999, 0}, {999'999, 0}, false},
        {"whole seconds, three before", {999'997, 0}, {999'997, 0}, true},
    };
    for (const Case& c : cases) {
        const DirStamp s{1, 2, c.modified, c.changed};
        EXPECT_EQ(machine::stamp_settled(s, read), c.settled) << c.what;
    }
}

} // namespace
