// Keys and disk keys typed ahead on the terminal, played at key waits in the
// order they were typed.
#include "frontend/type_ahead.hpp"
#include "machine/keymap.hpp"
#include "machine/machine.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

machine::KeyStroke key(char c) {
    return *machine::key_for_char(c);
}

// Each wait: the disk keys before the first key act, then the keys up to
// the next disk key are queued together, as type-ahead is.
TEST(TypeAhead, DiskKeysActAtTheWaitAfterTheKeysTypedBeforeThem) {
    machine::Machine m(machine::MachineConfig{});
    frontend::TypeAhead ahead;
    for (const char item : std::string("aDbcDD")) {
        if (item == 'D')
            ahead.disk_key();
        else
            ahead.key(key(item));
    }
    std::string acted;
    const auto disk_key = [&] { acted += "D" + std::to_string(m.keyboard.size()); };

    EXPECT_TRUE(ahead.play(m, disk_key));
    EXPECT_EQ(acted, "");
    ASSERT_EQ(m.keyboard.size(), 1u);
    EXPECT_EQ(m.keyboard.pop(), key('a'));

    EXPECT_TRUE(ahead.play(m, disk_key));
    EXPECT_EQ(acted, "D0") << "before b and c are queued";
    ASSERT_EQ(m.keyboard.size(), 2u);
    EXPECT_EQ(m.keyboard.pop(), key('b'));
    EXPECT_EQ(m.keyboard.pop(), key('c'));

    EXPECT_FALSE(ahead.play(m, disk_key)) << "disk keys only: the wait goes on";
    EXPECT_EQ(acted, "D0D0D0");
    EXPECT_TRUE(ahead.empty());
    EXPECT_FALSE(ahead.play(m, disk_key));
}

} // namespace
