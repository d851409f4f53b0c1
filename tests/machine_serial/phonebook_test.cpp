// Phonebook files, dialled numbers and TCP addresses as they are written.
#include "machine/serial/phonebook.hpp"
#include "machine/serial/tcp_address.hpp"

#include <gtest/gtest.h>

namespace {

// The text mixes what a hand-written file may hold: a comment, a blank line, a CR LF ending,
// leading spaces and a last line without a newline. Punctuation drops out of numbers, but a
// leading * stays because it is dialled.
TEST(Phonebook, ReadsNumbersAsDialledAndFindsThem) {
    std::vector<machine::PhonebookEntry> book;
    ASSERT_EQ(machine::parse_phonebook("# boards\n"
                                       "(555) 123-4567   bbs.example.org:23\r\n"
                                       "\n"
                                       "  2323 127.0.0.1:2323\n"
                                       "*70,555 [::1]:6400",
                                       book),
              "");
    // Stops the test here on a wrong count, since the lines below index the entries.
    ASSERT_EQ(book.size(), 3u);
    EXPECT_EQ(book[0].number, "5551234567");
    EXPECT_EQ(book[0].address, (machine::TcpAddress{"bbs.example.org", 23}));
    EXPECT_EQ(book[2].number, "*70555");
    EXPECT_EQ(book[2].address.host, "::1");
    // A dial string finds the entry however it writes the number.
    EXPECT_EQ(machine::find_number(book, machine::dialled_number("T555-123-4567")), &book[0]);
    // The result points into book itself, so it holds only as long as the vector is not changed.
    EXPECT_EQ(machine::find_number(book, machine::dialled_number("p 2323")), &book[1]);
    // Numbers match whole: 555 begins the first entry's number, but that is not enough.
    EXPECT_EQ(machine::find_number(book, "555"), nullptr);
}

TEST(Phonebook, SaysWhichLineIsWrong) {
    struct Row {
        const char* text;
        const char* why;
    } rows[] = {
        {"5551234", "line 1: expected NUMBER HOST:PORT"},
        {"\n- host:23", "line 2: no number before the address"},
        {"1 host", "line 1: expected HOST:PORT"},
        {"1 host:0", "line 1: port number 0 is out of range (1-65535)"},
        {"1 host:99999", "line 1: port number 99999 is out of range (1-65535)"},
        {"1 a:1\n1 b:2", "line 2: number 1 is given twice"},
    };
    // book stays empty in the last row too, although its first line is good by itself: a file with
    // an error yields no entries at all.
    for (const Row& row : rows) {
        std::vector<machine::PhonebookEntry> book;
        EXPECT_EQ(machine::parse_phonebook(row.text, book), row.why) << row.text;
        EXPECT_TRUE(book.empty());
    }
}

TEST(TcpAddress, ParsesHostsPortsAndListenPorts) {
    machine::TcpAddress a;
    EXPECT_EQ(machine::parse_tcp_address("[::1]:23", a), "");
    EXPECT_EQ(machine::shown_address(a), "[::1]:23");
    EXPECT_EQ(machine::parse_listen_address("2323", a), "");
    EXPECT_EQ(a, (machine::TcpAddress{"127.0.0.1", 2323}));
    EXPECT_EQ(machine::parse_listen_address("0.0.0.0:2323", a), "");
    EXPECT_EQ(a.host, "0.0.0.0");
    // An IPv6 host needs its brackets, as ::1:23 does not tell where the port starts. 65536 is one
    // past the highest port.
    for (const char* bad : {"host", ":23", "::1:23", "[::1]23", "h:", "h:2x", "h:65536"})
        EXPECT_NE(machine::parse_tcp_address(bad, a), "") << bad;
    EXPECT_NE(machine::parse_listen_address("0", a), "");
    // This number does not fit 64 bits either, so it must be refused rather than wrap round to
    // some valid port.
    EXPECT_NE(machine::parse_listen_address("99999999999999999999", a), "");
}

} // namespace
