// The telnet layer: data out of the far end's stream, answers to its option
// requests, and what the terminal sends made safe for the stream.
#include "machine/serial/telnet.hpp"

#include <gtest/gtest.h>

namespace {

// Written as char escapes, the codes compare equal to the bytes of a std::string whether char is
// signed or not. ECHO_ stays clear of the ECHO macro of <termios.h>.
constexpr char IAC = '\xFF', DONT = '\xFE', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA',
               SE = '\xF0';
constexpr char BINARY = 0, ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31;

// Takes its length from the list, so NUL bytes count. A string literal with a NUL inside would end
// there when turned into a std::string.
std::string s(std::initializer_list<char> bytes) {
    return std::string(bytes);
}

// A row starts with a new Telnet, all options off. A request is answered when it changes something
// or must be refused; answering a repeat as well could keep two ends replying to each other for
// ever. Within a subnegotiation IAC IAC is a data byte, so the skipping ends at IAC SE and not
// before.
TEST(Telnet, TakesTheUsualOptionsAndRefusesTheRest) {
    struct Row {
        const char* what;
        std::string in, data, reply;
    } rows[] = {
        {"doubled IAC is data", s({'a', IAC, IAC, 'b'}), s({'a', IAC, 'b'}), ""},
        {"echo by the far end", s({IAC, WILL, ECHO_}), "", s({IAC, DO, ECHO_})},
        {"suppress go-ahead", s({IAC, WILL, SGA}), "", s({IAC, DO, SGA})},
        {"binary offered", s({IAC, WILL, BINARY}), "", s({IAC, DO, BINARY})},
        {"binary asked of us", s({IAC, DO, BINARY}), "", s({IAC, WILL, BINARY})},
        {"no terminal type", s({IAC, DO, TTYPE}), "", s({IAC, WONT, TTYPE})},
        {"no window size", s({IAC, WILL, NAWS}), "", s({IAC, DONT, NAWS})},
        {"echo by us refused", s({IAC, DO, ECHO_}), "", s({IAC, WONT, ECHO_})},
        {"a refusal of what is off needs no answer", s({IAC, DONT, BINARY, IAC, WONT, SGA}), "",
         ""},
        {"asked twice, answered once", s({IAC, WILL, SGA, IAC, WILL, SGA}), "", s({IAC, DO, SGA})},
        {"subnegotiation skipped", s({'x', IAC, SB, TTYPE, 1, IAC, IAC, IAC, SE, 'y'}), "xy", ""},
        {"commands without options", s({IAC, '\xF1', 'a', IAC, '\xF9', 'b'}), "ab", ""},
        {"CR NUL is CR", s({'\r', 0, '\r', '\n'}), "\r\r\n", ""},
        {"split sequence", s({IAC}), "", ""},
    };
    for (const Row& row : rows) {
        machine::Telnet t;
        std::string data, reply;
        t.receive(row.in, data, reply);
        EXPECT_EQ(data, row.data) << row.what;
        EXPECT_EQ(reply, row.reply) << row.what;
    }
}

// IAC, WILL and the option byte come in three separate reads, so the state between them has to
// live in the Telnet object.
TEST(Telnet, KeepsItsPlaceAcrossReadsAndSwitchesToBinary) {
    machine::Telnet t;
    std::string data, reply;
    t.receive(s({IAC}), data, reply);
    t.receive(s({WILL}), data, reply);
    // Binary mode takes effect within the same read: the CR NUL right behind the option byte is
    // already kept as two bytes, where the text mode would drop the NUL.
    t.receive(s({BINARY, '\r', 0}), data, reply);
    EXPECT_EQ(reply, s({IAC, DO, BINARY}));
    EXPECT_TRUE(t.binary_in());
    EXPECT_EQ(data, s({'\r', 0})) << "a binary stream keeps its NUL";
    t.receive(s({IAC, WONT, BINARY}), data, reply);
    EXPECT_FALSE(t.binary_in());
}

// The two directions switch apart: WILL BINARY from the far end changes what is received, DO
// BINARY changes what is sent. Binary ends the NUL after a lone CR but not the doubling of IAC,
// which still marks commands.
TEST(Telnet, SendsIacDoubledAndCrAloneAsCrNulUntilBinary) {
    machine::Telnet t;
    std::string out;
    t.send(s({'a', IAC, '\r', 'b'}), out);
    EXPECT_EQ(out, s({'a', IAC, IAC, '\r', 0, 'b'}));
    std::string data, reply;
    t.receive(s({IAC, DO, BINARY}), data, reply);
    // Leaves the second send's bytes alone in out for the comparison.
    out.clear();
    t.send(s({IAC, '\r'}), out);
    EXPECT_EQ(out, s({IAC, IAC, '\r'}));
}

} // namespace
