#include "engine/lzw.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::int16_t writer(std::uint16_t byte) {
    return static_cast<std::int16_t>(byte);
}

// Runs in a fresh process (threadsafe death-test style re-runs the binary),
// so the table has not been allocated yet when the machine refuses memory.
void refused_then_granted() {
    machine::MachineConfig cfg;
    cfg.failing_calls.insert("rt_farmalloc");
    machine::Machine m(cfg);
    platform::bind_machine(&m);
    ByteSink held = writer;
    if (lzw_reserve_table() != 0) std::exit(2);
    if (lzw_begin(&held) != 0) std::exit(3);
    if (held != writer || lzw_hooked()) std::exit(4); // nothing changed
    // A machine that grants it gives the table, and only once.
    machine::Machine granted{machine::MachineConfig{}};
    platform::bind_machine(&granted);
    if (lzw_reserve_table() != 1 || lzw_reserve_table() != 1) std::exit(5);
    if (granted.memory.used() == 0) std::exit(7);
    const std::uint64_t used = granted.memory.used();
    if (lzw_reserve_table() != 1 || granted.memory.used() != used) std::exit(8);
    if (lzw_begin(&held) != 1 || held != lzw_push) std::exit(6);
    std::exit(0);
}

TEST(LzwTable, FailedAllocationChangesNothingAndIsRetried) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(refused_then_granted(), testing::ExitedWithCode(0), "");
}

} // namespace
