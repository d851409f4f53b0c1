/*
 * Turns the text of option values into numbers, letters, port sets and program mappings. Each
 * parser returns a value in its range or throws an OptionError that names the option.
 * parse_com_list cuts its list at the commas and leaves the judging of each piece to
 * parse_com_name.
 */
#include "host/option_values.hpp"

#include "host/option_error.hpp"
#include "machine/drives/letter_case.hpp"

#include <cctype>
#include <charconv>

namespace host {

std::uint64_t parse_count(std::string_view text, std::string_view what, std::uint64_t max) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character that is no digit, so end must be the end of the
    // text: "12k" stops at the k and is refused. A number too large for 64 bits shows in ec.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n > max)
        throw OptionError(std::string(what) + ": '" + std::string(text) + "' is not a byte count" +
                          (max == UINT64_MAX ? "" : " up to " + std::to_string(max)));
    return n;
}

char parse_drive_letter(std::string_view text, std::string_view what) {
    if ((text.size() == 2 && text[1] == ':') || text.size() == 1) {
        const auto c = static_cast<unsigned char>(text[0]);
        // The test against 0x80 keeps out bytes that a locale may count as letters.
        if (std::isalpha(c) && c < 0x80) return static_cast<char>(std::toupper(c));
    }
    throw OptionError(std::string(what) + ": '" + std::string(text) +
                      "' is not a drive letter such as A:");
}

int parse_com_name(std::string_view text, std::string_view what) {
    const std::string name = machine::upper(text);
    // COM5 to COM8 have addresses on a Micro Channel machine only, but
    // can be OS/2 devices on any.
    if (name.size() != 4 || name.rfind("COM", 0) != 0 || name[3] < '1' || name[3] > '8')
        throw OptionError(std::string(what) + ": '" + name + "' is not a serial port COM1 to COM8");
    return name[3] - '0';
}

std::set<int> parse_com_list(std::string_view list, std::string_view what) {
    std::set<int> ports;
    if (list.empty() || machine::upper(list) == "NONE") return ports;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the length is npos - start, which substr cuts to the rest of the
        // list. An empty piece, as after the comma of "COM1,", throws in parse_com_name; a port
        // named twice is kept once.
        ports.insert(parse_com_name(list.substr(start, comma - start), what));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ports;
}

std::pair<std::string, std::string> parse_program_option(std::string_view arg) {
    const std::size_t eq = arg.find('=');
    // The first = divides the two, so the command may hold more of them: "A.EXE=run x=1" gives
    // "A.EXE" and "run x=1".
    if (eq == std::string_view::npos || eq == 0 || eq + 1 == arg.size())
        throw OptionError("--program " + std::string(arg) + ": expected FILE=COMMAND");
    const std::string file = machine::upper(arg.substr(0, eq));
    if (file.find_first_of("\\/:") != std::string::npos)
        throw OptionError("--program " + std::string(arg) +
                          ": FILE is a program file name such as TL5DOS.EXE, without a path");
    return {file, std::string(arg.substr(eq + 1))};
}

} // namespace host
