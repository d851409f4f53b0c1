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
    platform::bind_machine(nullptr);
    // Without a machine the table comes from host memory, and only once.
    if (lzw_reserve_table() != 1 || lzw_reserve_table() != 1) std::exit(5);
    if (lzw_begin(&held) != 1 || held != lzw_push) std::exit(6);
    std::exit(0);
}

TEST(LzwTable, FailedAllocationChangesNothingAndIsRetried) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(refused_then_granted(), testing::ExitedWithCode(0), "");
}

} // namespace
