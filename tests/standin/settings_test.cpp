/*
 * Gives texts to standin::parse_settings and checks the fields it fills in or the message it
 * returns, where an empty message means success. GOOD is a complete text that must pass; with one
 * more line it becomes a case that must fail. The bad texts form a table that a single
 * parameterised test goes through, each with the start of its expected message. The last test
 * covers how setport_argument finds the port in the program's arguments.
 */
#include "settings_reader.hpp"

#include <gtest/gtest.h>

namespace {

const std::string GOOD = "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\n"
                         "14,11,15,5,0,11,14,0,11,14,7\r\n";

TEST(StandinSettings, ReadsTheSevenLines) {
    standin::PortSettings s;
    ASSERT_EQ(standin::parse_settings(GOOD, s), "");
    EXPECT_EQ(s.port, "COM2");
    EXPECT_EQ(s.modem, "Hayes Smartmodem 2400");
    EXPECT_EQ(s.baud_rate, 2400);
    EXPECT_EQ(s.dial_method, 'T');
    EXPECT_EQ(s.colours, "14,11,15,5,0,11,14,0,11,14,7");
}

TEST(StandinSettings, AddressPortMonoAndPulse) {
    standin::PortSettings s;
    // Lines may end in a bare line feed as well, and the comma in the port line does not split it.
    ASSERT_EQ(standin::parse_settings("2F8H,3\n3\nX\n300\nP\nF\nmono\n", s), "");
    EXPECT_EQ(s.port, "2F8H,3");
    EXPECT_EQ(s.port_number, 3);
    EXPECT_EQ(s.baud_rate, 300);
    EXPECT_EQ(s.dial_method, 'P');
    EXPECT_EQ(s.colours, "mono");
}

struct Bad {
    const char* name;
    std::string text;
    const char* problem; // start of the message
};

// How a case is named in test names and messages.
void PrintTo(const Bad& c, std::ostream* os) {
    *os << c.name;
}

class StandinBadSettings : public ::testing::TestWithParam<Bad> {};

TEST_P(StandinBadSettings, SaysWhatIsWrong) {
    standin::PortSettings s;
    const std::string problem = standin::parse_settings(GetParam().text, s);
    // rfind from position 0 can match only at the start, so this is a prefix test and the rest of
    // the message may change freely.
    EXPECT_EQ(problem.rfind(GetParam().problem, 0), 0u) << problem;
}

const std::string M = "\r\nmodem\r\n";

// The lambda at the end turns each name into part of a test name, so names must be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lines, StandinBadSettings,
    ::testing::Values(
        Bad{"Empty", "", "expected 7 lines, found 0"},
        Bad{"SixLines", "COM1\r\n0\r\nm\r\n2400\r\nT\r\nF\r\n", "expected 7 lines, found 6"},
        Bad{"EightLines", GOOD + "extra\r\n", "expected 7 lines, found 8"},
        Bad{"NoPort", "\r\n0" + M + "2400\r\nT\r\nF\r\nmono\r\n", "line 1"},
        Bad{"PortNumberText", "COM1\r\nx" + M + "2400\r\nT\r\nF\r\nmono\r\n", "line 2"},
        Bad{"BaudZero", "COM1\r\n0" + M + "0\r\nT\r\nF\r\nmono\r\n", "line 4"},
        Bad{"BaudNegative", "COM1\r\n0" + M + "-300\r\nT\r\nF\r\nmono\r\n", "line 4"},
        Bad{"BaudTrailing", "COM1\r\n0" + M + "2400 \r\nT\r\nF\r\nmono\r\n", "line 4"},
        Bad{"DialLower", "COM1\r\n0" + M + "2400\r\nt\r\nF\r\nmono\r\n", "line 5"},
        Bad{"SixthNotF", "COM1\r\n0" + M + "2400\r\nT\r\nT\r\nmono\r\n", "line 6"},
        Bad{"TenColours", "COM1\r\n0" + M + "2400\r\nT\r\nF\r\n1,2,3,4,5,6,7,8,9,10\r\n", "line 7"},
        Bad{"ColourNotNumber", "COM1\r\n0" + M + "2400\r\nT\r\nF\r\n1,2,3,4,5,6,7,8,9,10,x\r\n",
            "line 7"},
        Bad{"EmptyColour", "COM1\r\n0" + M + "2400\r\nT\r\nF\r\n1,2,3,4,5,6,7,8,9,10,\r\n",
            "line 7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandinArguments, SetportAsOneOrTwoArguments) {
    EXPECT_EQ(standin::setport_argument({"setport COM2"}), "COM2");
    EXPECT_EQ(standin::setport_argument({"SETPORT", "COM1"}), "COM1");
    EXPECT_EQ(standin::setport_argument({}), "");
    EXPECT_EQ(standin::setport_argument({"configure COM2"}), "");
    EXPECT_EQ(standin::setport_argument({"setport"}), "");
}

} // namespace
