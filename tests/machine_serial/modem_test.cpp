// The modem in command mode: what each command line is answered with.
#include "modem_driver.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// what names the case, typed goes in as one string that may hold several command lines, and said
// is compared byte for byte, CR and LF included.
struct CommandCase {
    const char* what;
    std::string typed; // with E0 first, so that only the answers show
    std::string said;
};

// How a case is named in test names and messages.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.what;
}

// A row gets a modem of its own, so settings such as V0 or Q1 carry over between the lines of one
// row but not to the next row. S3=33 makes '!' (code 33) the line end at once: the line that sets
// it is already answered with '!' in place of CR. The length limit counts the AT: 2 + 253 spaces
// are 255 characters and pass, 2 + 254 are one too many.
const CommandCase COMMANDS[] = {
    {"AT", "AT\r", "\r\nOK\r\n"},
    {"several commands", "ATV1 X4 Q0 &C1 &D2 L2 M1\r", "\r\nOK\r\n"},
    {"numeric results", "ATV0\r", "0\r"},
    {"quiet", "ATQ1\rATS7=1\r", ""},
    {"reset", "ATQ1\rATZ\r", "\r\nOK\r\n"},
    {"quiet ends", "ATQ1\rATQ0\r", "\r\nOK\r\n"},
    {"registers", "ATS7=30S7?S12?\r", "\r\n030\r\n\r\n050\r\n\r\nOK\r\n"},
    {"S3 ends lines and results", "ATS3=33\rAT!", "!\nOK!\n!\nOK!\n"},
    {"information", "ATI0I2\r", "\r\nTL5 modem\r\n\r\nOK\r\n\r\nOK\r\n"},
    {"settings", "ATS0=2X3I4\r",
     "\r\nE0 Q0 V1 X3 &C1 &D2 S0=002 S2=043 S7=050 S12=050\r\n\r\nOK\r\n"},
    {"factory settings", "ATS7=9&FS7?\r", "\r\n050\r\n\r\nOK\r\n"},
    {"repeat", "ATS7=9S7?\rA/", "\r\n009\r\n\r\nOK\r\n\r\n009\r\n\r\nOK\r\n"},
    {"unknown command", "ATY\r", "\r\nERROR\r\n"},
    {"commands before an error act", "ATS7=9Y\rATS7?\r", "\r\nERROR\r\n\r\n009\r\n\r\nOK\r\n"},
    {"out of range", "ATX5\rATE2\rAT&C2\rAT&D4\rAT&F1\rATI5\r",
     "\r\nERROR\r\n\r\nERROR\r\n\r\nERROR\r\n\r\nERROR\r\n\r\nERROR\r\n\r\nERROR\r\n"},
    {"no such register", "ATS13=1\rATS13?\r", "\r\nERROR\r\n\r\nERROR\r\n"},
    {"register value over 255", "ATS7=256\r", "\r\nERROR\r\n"},
    {"S without = or ?", "ATS7\r", "\r\nERROR\r\n"},
    {"line too long", "AT" + std::string(254, ' ') + "\r", "\r\nERROR\r\n"},
    {"255 characters are fine", "AT" + std::string(253, ' ') + "\r", "\r\nOK\r\n"},
    {"no call to go back to", "ATO\r", "\r\nNO CARRIER\r\n"},
    {"hang up without a call", "ATH0\rATH1\rATH\r", "\r\nOK\r\n\r\nOK\r\n\r\nOK\r\n"},
    {"not in the phonebook", "ATDT5551234\r", "\r\nNO DIALTONE\r\n"},
    {"no dial tone at X1", "ATX1DT5551234\r", "\r\nNO CARRIER\r\n"},
    {"a bad address", "ATDThost:0\rATD[::1\r", "\r\nNO DIALTONE\r\n\r\nNO DIALTONE\r\n"},
    {"nothing to redial", "ATDL\r", "\r\nERROR\r\n"},
    {"ATA without a caller waits S7", "ATS7=0A\r", "\r\nNO CARRIER\r\n"},
};

class ModemCommands : public ::testing::TestWithParam<CommandCase> {};

// ATE0 is itself echoed and answered, so take() throws that away before the case starts. pump(5)
// then waits up to 5 ms and services the modem again, for an answer that is not ready when type()
// returns.
TEST_P(ModemCommands, AnswerAsTheyShould) {
    tl5test::ModemDriver d;
    d.type("ATE0\r");
    d.take();
    d.type(GetParam().typed);
    d.pump(5);
    EXPECT_EQ(d.take(), GetParam().said);
}

// gtest takes letters, digits and underscores in these names, and no name twice, so two cases must
// differ in more than punctuation: "S without = or ?" becomes S_without___or__.
INSTANTIATE_TEST_SUITE_P(Lines, ModemCommands, ::testing::ValuesIn(COMMANDS), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// The CR of a typed line is echoed ahead of the CR LF that opens its result, hence the two CRs in
// a row. ATE0 still shows because echo is on while it comes in; ATY does not, yet the log has it.
TEST(Modem, EchoesCommandsAndLogsThemWithTheirResults) {
    tl5test::ModemDriver d;
    d.type("AT\rATE0\rATY\r");
    EXPECT_EQ(d.take(), "AT\r\r\nOK\r\nATE0\r\r\nOK\r\n\r\nERROR\r\n");
    EXPECT_EQ(d.log.summary(), "command:AT | result:OK | command:ATE0 | result:OK | "
                               "command:ATY | result:ERROR");
}

// DCD is off while there is no call, and &C0 holds it on regardless. Both looks at the lines use
// the same time, so the change comes from the command and not from the clock.
TEST(Modem, RaisesDsrAndCtsAndDcdOnlyUnderAmpersandC0) {
    tl5test::ModemDriver d;
    const auto now = machine::LineClock::now();
    EXPECT_EQ(d.modem.lines(now),
              (machine::StatusLines{.cts = true, .dsr = true, .ri = false, .dcd = false}));
    d.type("AT&C0\r");
    EXPECT_TRUE(d.modem.lines(now).dcd);
}

} // namespace
