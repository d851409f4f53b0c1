/*
 * Builds the modem configurations from the --com-modem arguments. parse_com_modems checks the port
 * for conflicts, settings_of cuts the remainder into settings, and modem_of applies them, reading
 * the phonebook on the way. Errors leave as OptionError, in most cases beginning with the argument
 * as it was typed.
 */
#include "host/com_modems.hpp"

#include "host/option_error.hpp"
#include "host/option_file.hpp"
#include "host/option_values.hpp"
#include "machine/serial/phonebook.hpp"
#include "machine/serial/tcp_address.hpp"
#include "machine/serial/tcp_socket.hpp"

namespace host {

namespace {

// These names also decide where settings_of splits. A new one needs its own branch in modem_of as
// well, or it would be read as a listening address.
const char* const KEYS[] = {"phonebook", "listen", "telnet"};

bool is_key(std::string_view item) {
    // Without '=' the whole item is the key, which is how the plain flag "telnet" is recognised.
    const std::string_view key = item.substr(0, item.find('='));
    for (const char* k : KEYS)
        if (key == k) return true;
    return false;
}

// The settings after COMn, split at the commas that start a setting: a
// phonebook's path may hold commas of its own.
std::vector<std::string> settings_of(std::string_view rest, const std::string& shown) {
    std::vector<std::string> items;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // An item that starts no setting is joined back to a phonebook before it, comma included:
        // "phonebook=a,b.txt,telnet" gives "phonebook=a,b.txt" and "telnet". After another
        // setting, or at the start, the same item is an error.
        if (is_key(item))
            items.emplace_back(item);
        else if (!items.empty() && items.back().starts_with("phonebook="))
            items.back() += "," + std::string(item);
        else
            throw OptionError(shown + ": unknown setting '" + std::string(item) +
                              "' (allowed: phonebook=F, listen=PORT, telnet)");
    }
    return items;
}

// Read whole with the bound of every file an option names.
std::vector<machine::PhonebookEntry> read_phonebook(const std::string& port,
                                                    const std::string& path) {
    // Names the port and the setting, so a failure to read the file and a mistake inside it are
    // reported in the same terms.
    const std::string named = "--com-modem " + port + " phonebook";
    const std::string text = read_option_file(named, path);
    std::vector<machine::PhonebookEntry> book;
    if (const std::string why = machine::parse_phonebook(text, book); !why.empty())
        throw OptionError(named + " " + path + ": " + why);
    return book;
}

machine::ModemConfig modem_of(const std::string& shown, const std::string& port,
                              const std::vector<std::string>& items) {
    machine::ModemConfig modem;
    std::set<std::string> seen;
    for (const std::string& item : items) {
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        // A flag and "key=" both give an empty value; where the difference matters, eq has to be
        // tested.
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (!seen.insert(key).second) throw OptionError(shown + ": " + key + " is given twice");
        if (key == "telnet") {
            // Tests for the '=' itself, so "telnet=" is refused too.
            if (eq != std::string::npos) throw OptionError(shown + ": telnet takes no value");
            modem.telnet = true;
        } else if (value.empty()) {
            throw OptionError(shown + ": " + key + "= needs a value");
        } else if (key == "phonebook") {
            modem.phonebook = read_phonebook(port, value);
        } else {
            // Only "listen" can arrive here, since settings_of lets no other key through.
            machine::TcpAddress address;
            std::string why = machine::parse_listen_address(value, address);
            if (why.empty()) why = machine::check_tcp_lines();
            if (!why.empty()) throw OptionError(shown + ": listen=" + value + ": " + why);
            modem.listen = address;
        }
    }
    return modem;
}

} // namespace

std::map<int, machine::ModemConfig> parse_com_modems(const std::vector<std::string>& args,
                                                     const std::set<int>& busy_ports,
                                                     const ComDevices& devices) {
    std::map<int, machine::ModemConfig> modems;
    for (const std::string& arg : args) {
        const std::string shown = "--com-modem " + arg;
        const std::size_t comma = arg.find(',');
        // Without a comma the whole argument is the port name, and the modem gets no settings.
        const int n = parse_com_name(std::string_view(arg).substr(0, comma), "--com-modem");
        const std::string port = "COM" + std::to_string(n);
        // The port's conflicts are settled before modem_of runs, so no phonebook is read for a
        // port that cannot have the modem.
        if (modems.count(n) != 0) throw OptionError(shown + ": " + port + " has a modem already");
        if (devices.has(n))
            throw OptionError(shown + ": " + port + " has a device already (--com-device)");
        if (busy_ports.count(n) != 0)
            throw OptionError(shown + ": " + port + " is also given in --com-busy");
        const std::string_view rest = comma == std::string::npos
                                          ? std::string_view{}
                                          : std::string_view(arg).substr(comma + 1);
        modems[n] = modem_of(shown, port, settings_of(rest, shown));
    }
    return modems;
}

} // namespace host
