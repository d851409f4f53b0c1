// The modem's command intake as a program drives it: bytes read into
// command lines (AT, A/, backspace, the 255-character limit), each line
// parsed into its commands. Input: the bytes typed; byte 0 also picks the
// command-line end and the backspace (S3, S5).
#include "machine/serial/at_command.hpp"
#include "machine/serial/command_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    machine::ModemSettings s;
    if (size > 0 && (data[0] & 0x80) != 0) {
        s.s[machine::S_CR] = data[0] & 0x7F;
        s.s[machine::S_BACKSPACE] = static_cast<std::uint8_t>((data[0] * 7) & 0x7F);
    }
    machine::CommandReader reader;
    std::string echo;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (reader.take(c, s, echo) != machine::CommandReader::Event::Line) continue;
        // A line never holds more than the limit, "AT" included.
        if (reader.line().size() + 2 > machine::MAX_COMMAND_LINE) __builtin_trap();
        const auto commands = machine::parse_at_line(reader.line());
        if (!commands) continue;
        for (std::size_t k = 0; k < commands->size(); ++k) {
            const machine::AtCommand& cmd = (*commands)[k];
            if (cmd.name < 'A' || cmd.name > 'Z') __builtin_trap();
            // The dial command takes the rest of the line: nothing follows it.
            if (cmd.name == 'D' && !cmd.ampersand && k + 1 != commands->size()) __builtin_trap();
            if (cmd.number && *cmd.number > 100000) __builtin_trap();
        }
    }
    // Under E1 every byte typed is echoed, once.
    if (echo.size() != size) __builtin_trap();
    return 0;
}
