// The key decoder reading a pseudo terminal, the bytes of each key arriving
// in pieces, as over a slow link.
#include "frontend/terminal_caps.hpp"
#include "frontend/terminal_keys.hpp"
#include "machine/keymap.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using frontend::FdByteSource;
using frontend::KeyDecoder;
using frontend::KeyTable;
using frontend::TermKey;
using namespace std::chrono_literals;

// A pseudo terminal in raw mode: what is written to the master is read, byte
// for byte, from the slave.
class RawPty : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    void TearDown() override {
        close(master_);
        close(slave_);
    }
    // Writes the bytes one at a time, `gap` apart, from another thread while
    // the decoder reads.
    TermKey decode_in_pieces(KeyDecoder& decoder, const std::string& bytes,
                             std::chrono::milliseconds gap) {
        std::thread writer([&] {
            for (const char c : bytes) {
                if (write(master_, &c, 1) != 1) return;
                std::this_thread::sleep_for(gap);
            }
        });
        const TermKey k = decoder.next(2000);
        writer.join();
        return k;
    }
    int master_ = -1, slave_ = -1;
};

// Every sequence of every terminal's table, with a pause at every byte.
TEST_F(RawPty, EverySequenceSplitAtEveryByte) {
    std::map<std::string, std::map<std::string, TermKey>> tables; // sequence -> terminal -> key
    std::map<std::string, KeyTable> by_name;
    for (const char* term : {"xterm-256color", "xterm", "rxvt-unicode", "rxvt", "linux", "screen",
                             "screen-256color", "tmux-256color", "vt100"}) {
        const auto info = frontend::read_terminal_info(term, slave_);
        ASSERT_TRUE(info.known) << term;
        const KeyTable table = KeyTable::for_terminal(info.keys);
        for (const auto& s : table.sequences()) tables[s.bytes][term] = s.key;
        by_name.emplace(term, table);
    }
    ASSERT_GT(tables.size(), 300u);
    std::size_t checked = 0;
    for (const auto& [bytes, by_term] : tables) {
        // Each sequence once, decoded with the table of a terminal that has it.
        const auto& [term, key] = *by_term.begin();
        FdByteSource source(slave_);
        KeyDecoder decoder(source, by_name.at(term));
        const TermKey got = decode_in_pieces(decoder, bytes, 1ms);
        EXPECT_EQ(got, key) << testing::PrintToString(bytes) << " on " << term;
        EXPECT_EQ(decoder.next(0).kind, TermKey::Kind::None) << "nothing left over";
        ++checked;
    }
    EXPECT_EQ(checked, tables.size());
}

// The rest of a sequence may come much later than the old 100 ms; only once
// ESCDELAY has passed is a lone ESC the Esc key.
TEST_F(RawPty, TheRestOfASequenceMayTakeUpToTheSequenceWait) {
    FdByteSource source(slave_);
    KeyDecoder decoder(source, KeyTable::common());
    for (const std::string bytes : {"\x1b[A", "\x1bOB", "\x1b[14^", "\x1b[1;5S"}) {
        const TermKey k = decode_in_pieces(decoder, bytes, 150ms);
        EXPECT_NE(k.kind, TermKey::Kind::None) << testing::PrintToString(bytes);
        EXPECT_NE(k.key, machine::keys::ESC) << testing::PrintToString(bytes);
    }
    decoder.set_sequence_wait(50);
    const TermKey esc = decode_in_pieces(decoder, "\x1b[A", 150ms);
    EXPECT_EQ(esc.key, machine::keys::ESC) << "ESC alone once the wait is over";
    // What came late is no key of its own: "[" with Alt would be, so the
    // decoder sees it as a plain "[" and "A".
    EXPECT_EQ(decoder.next(500).key.ch, '[');
    EXPECT_EQ(decoder.next(500).key.ch, 'A');
}

// Signals the terminal does not own (a child's end, going on after a stop)
// interrupt the wait for a sequence's rest without cutting the sequence
// short.
TEST_F(RawPty, AnotherSignalDoesNotCutASequenceShort) {
    struct sigaction sa {
    }, before{};
    sa.sa_handler = [](int) {};
    sa.sa_flags = SA_RESTART; // poll is interrupted all the same
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &before), 0);
    FdByteSource source(slave_);
    KeyDecoder decoder(source, KeyTable::common());
    const pthread_t reader = pthread_self();
    std::thread writer([&] {
        const char esc = '\x1b';
        if (write(master_, &esc, 1) != 1) return;
        std::this_thread::sleep_for(50ms);
        pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(50ms);
        if (write(master_, "[A", 2) != 2) return;
    });
    const TermKey k = decoder.next(2000);
    writer.join();
    sigaction(SIGUSR1, &before, nullptr);
    frontend::StringByteSource whole("\x1b[A");
    KeyDecoder at_once(whole, KeyTable::common());
    const TermKey up = at_once.next(0);
    ASSERT_NE(up.key, machine::keys::ESC);
    EXPECT_EQ(k, up);
}

} // namespace
