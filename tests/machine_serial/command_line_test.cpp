// Reading AT command lines, parsing their commands, and the result codes
// they are answered with.
#include "machine/serial/at_command.hpp"
#include "machine/serial/command_reader.hpp"
#include "machine/serial/result_codes.hpp"

#include <gtest/gtest.h>

namespace {

using machine::AtCommand;
using machine::CommandReader;
using machine::Result;

// Feeds text to a reader; the lines it completed, "/" for a repeat, and "!"
// after a line that was too long.
std::string lines_of(std::string_view typed, std::string* echo = nullptr) {
    CommandReader reader;
    machine::ModemSettings s;
    std::string got, echoed;
    for (const char c : typed) {
        switch (reader.take(c, s, echoed)) {
        case CommandReader::Event::None: break;
        case CommandReader::Event::Line:
            got += "[" + reader.line() + (reader.too_long() ? "!" : "") + "]";
            break;
        case CommandReader::Event::Repeat: got += "/"; break;
        }
    }
    if (echo != nullptr) *echo = echoed;
    return got;
}

TEST(CommandReader, FindsLinesAfterATInAnyCase) {
    struct Row {
        const char* typed;
        const char* lines;
    } rows[] = {
        {"AT\r", "[]"},
        {"at e0\r", "[ e0]"},
        {"xyzATZ\r", "[Z]"},            // what comes before AT is not a command
        {"AAT\r", "[]"},                // the second A starts it over
        {"ATX9\b4\r", "[X4]"},          // backspace takes back a character
        {"ATE0\r\nATV1\r", "[E0][V1]"}, // the line feed after CR belongs to no line
        {"A/", "/"},                    // repeats at once, no CR needed
        {"AT", ""},                     // no CR yet
    };
    for (const Row& row : rows) EXPECT_EQ(lines_of(row.typed), row.lines) << row.typed;
}

TEST(CommandReader, ALineLongerThan255CharactersIsRefusedWhole) {
    // 255 characters with "AT" are a line; one more is too long.
    const std::string most(253, 'E');
    EXPECT_EQ(lines_of("AT" + most + "\r"), "[" + most + "]");
    EXPECT_EQ(lines_of("AT" + most + "E\r"), "[" + most + "!]");
    EXPECT_EQ(lines_of("AT" + std::string(5000, 'E') + "\rAT\r"), "[" + most + "!][]")
        << "the next line is read as usual";
}

TEST(CommandReader, EchoesEveryCharacterUnderE1) {
    std::string echo;
    lines_of("hi AT\r", &echo);
    EXPECT_EQ(echo, "hi AT\r");
}

TEST(AtLine, ParsesLettersNumbersRegistersAndTheDialString) {
    const auto cmds = machine::parse_at_line("e0 V1&c1 S7=30 s0? X Dt 555-1234; x1");
    ASSERT_TRUE(cmds);
    ASSERT_EQ(cmds->size(), 7u);
    const AtCommand& e = (*cmds)[0];
    EXPECT_EQ(e.name, 'E');
    EXPECT_EQ(e.number, 0u);
    EXPECT_TRUE((*cmds)[2].ampersand);
    EXPECT_EQ((*cmds)[2].name, 'C');
    EXPECT_EQ((*cmds)[3].s_op, '=');
    EXPECT_EQ((*cmds)[3].number, 7u);
    EXPECT_EQ((*cmds)[3].s_value, 30u);
    EXPECT_EQ((*cmds)[4].s_op, '?');
    EXPECT_FALSE((*cmds)[5].number) << "X alone has no number";
    EXPECT_EQ((*cmds)[6].name, 'D');
    EXPECT_EQ((*cmds)[6].dial, "t 555-1234; x1") << "D takes the rest of the line";
}

TEST(AtLine, RefusesWhatIsNoCommand) {
    for (const char* line : {"E0#", "S7", "S=3", "&", "&1", "1", "S7!"})
        EXPECT_FALSE(machine::parse_at_line(line)) << line;
    EXPECT_TRUE(machine::parse_at_line(""));
    // A number too long for any register saturates instead of wrapping round.
    EXPECT_EQ(machine::parse_at_line("S4294967303=1")->front().number, 100000u);
}

TEST(ResultCodes, WordsNumbersAndWhatEachResultSetTellsApart) {
    struct Row {
        Result result;
        int set;
        const char* words;
        const char* number;
    } rows[] = {
        {Result::Ok, 0, "OK", "0\r"},
        {Result::Connect, 4, "CONNECT 2400", "10\r"},
        {Result::Connect, 0, "CONNECT", "1\r"}, // X0: no rate
        {Result::Busy, 4, "BUSY", "7\r"},
        {Result::Busy, 3, "BUSY", "7\r"},
        {Result::Busy, 2, "NO CARRIER", "3\r"},
        {Result::NoDialtone, 2, "NO DIALTONE", "6\r"},
        {Result::NoDialtone, 1, "NO CARRIER", "3\r"},
        {Result::NoAnswer, 4, "NO ANSWER", "8\r"},
        {Result::NoAnswer, 1, "NO CARRIER", "3\r"},
        {Result::Ring, 0, "RING", "2\r"},
        {Result::Error, 4, "ERROR", "4\r"},
    };
    for (const Row& row : rows) {
        machine::ModemSettings s;
        s.result_set = row.set;
        EXPECT_EQ(machine::result_message(row.result, 2400, s),
                  std::string("\r\n") + row.words + "\r\n")
            << row.words;
        s.verbose = false;
        EXPECT_EQ(machine::result_message(row.result, 2400, s), row.number) << row.words;
        s.quiet = true;
        EXPECT_EQ(machine::result_message(row.result, 2400, s), "");
    }
    machine::ModemSettings s;
    s.verbose = false;
    EXPECT_EQ(machine::result_message(Result::Connect, 600, s), "1\r") << "a rate without a code";
}

} // namespace
