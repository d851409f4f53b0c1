#include "host/option_values.hpp"

#include "host/option_error.hpp"
#include "machine/drives/disk_geometry.hpp"
#include "machine/drives/drives.hpp"
#include "machine/drives/letter_case.hpp"

#include <cctype>
#include <charconv>
#include <vector>

namespace host {

namespace {

// "X:=REST": the letter and REST.
std::pair<char, std::string_view> split_letter(std::string_view arg, std::string_view option) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos || eq == 0)
        throw OptionError(std::string(option) + " " + std::string(arg) + ": expected X:=FOLDER");
    const char letter = parse_drive_letter(arg.substr(0, eq), option);
    const std::string_view rest = arg.substr(eq + 1);
    if (rest.empty())
        throw OptionError(std::string(option) + " " + std::string(arg) + ": the folder is missing");
    return {letter, rest};
}

// Splits the trailing ",key=value" and ",flag" settings off a folder. Only
// known keys count, so that a folder name may itself hold commas.
struct Settings {
    std::string_view folder;
    std::vector<std::pair<std::string, std::string>> items; // key, value ("" for a flag)
};

Settings split_settings(std::string_view rest, const std::set<std::string>& keys) {
    Settings s;
    for (;;) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string_view::npos) break;
        const std::string_view item = rest.substr(comma + 1);
        const std::size_t eq = item.find('=');
        const std::string key(item.substr(0, eq));
        if (keys.count(key) == 0) break;
        s.items.insert(s.items.begin(),
                       {key, eq == std::string_view::npos ? "" : std::string(item.substr(eq + 1))});
        rest = rest.substr(0, comma);
    }
    s.folder = rest;
    return s;
}

void reject_unknown_setting(std::string_view option, std::string_view arg, std::string_view folder,
                            std::string_view allowed) {
    // A comma followed by something that looks like a setting but is none.
    const std::size_t comma = folder.rfind(',');
    if (comma == std::string_view::npos) return;
    const std::string_view item = folder.substr(comma + 1);
    if (item.find('=') != std::string_view::npos || item == "ro" || item == "rw")
        throw OptionError(std::string(option) + " " + std::string(arg) + ": unknown setting '" +
                          std::string(item) + "' (allowed: " + std::string(allowed) + ")");
}

// A setting given twice would leave one of its values unused.
void reject_repeated_settings(std::string_view option, std::string_view arg, const Settings& s) {
    std::set<std::string> seen;
    for (const auto& item : s.items)
        if (!seen.insert(item.first).second)
            throw OptionError(std::string(option) + " " + std::string(arg) + ": " + item.first +
                              " is given twice");
}

} // namespace

std::uint64_t parse_count(std::string_view text, std::string_view what, std::uint64_t max) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n > max)
        throw OptionError(std::string(what) + ": '" + std::string(text) + "' is not a byte count" +
                          (max == UINT64_MAX ? "" : " up to " + std::to_string(max)));
    return n;
}

char parse_drive_letter(std::string_view text, std::string_view what) {
    if ((text.size() == 2 && text[1] == ':') || text.size() == 1) {
        const auto c = static_cast<unsigned char>(text[0]);
        if (std::isalpha(c) && c < 0x80) return static_cast<char>(std::toupper(c));
    }
    throw OptionError(std::string(what) + ": '" + std::string(text) +
                      "' is not a drive letter such as A:");
}

machine::DriveConfig parse_drive_option(std::string_view arg) {
    const auto [letter, rest] = split_letter(arg, "--drive");
    const Settings s = split_settings(rest, {"size", "free", "readonly"});
    reject_unknown_setting("--drive", arg, s.folder, "size=N, free=N, readonly");
    reject_repeated_settings("--drive", arg, s);
    machine::DriveConfig d = machine::fixed_drive(letter, std::string(s.folder));
    for (const auto& [key, value] : s.items) {
        if (key == "readonly") {
            if (!value.empty())
                throw OptionError("--drive " + std::string(arg) + ": readonly takes no value");
            d.readonly = true;
        } else if (key == "size") {
            d.size = parse_count(value, "--drive " + std::string(arg) + ": size");
        } else {
            d.free = parse_count(value, "--drive " + std::string(arg) + ": free");
        }
    }
    if (s.folder.empty())
        throw OptionError("--drive " + std::string(arg) + ": the folder is missing");
    if (d.size && d.free && *d.free > *d.size)
        throw OptionError("--drive " + std::string(arg) + ": free space exceeds the size");
    return d;
}

std::pair<char, machine::DiskConfig> parse_disk_option(std::string_view arg) {
    const auto [letter, rest] = split_letter(arg, "--disk");
    const Settings s = split_settings(rest, {"format", "readonly"});
    reject_unknown_setting("--disk", arg, s.folder, "format=F, readonly");
    reject_repeated_settings("--disk", arg, s);
    machine::DiskConfig disk;
    disk.host_dir = std::string(s.folder);
    for (const auto& [key, value] : s.items) {
        if (key == "readonly") {
            if (!value.empty())
                throw OptionError("--disk " + std::string(arg) + ": readonly takes no value");
            disk.readonly = true;
        } else {
            const auto bytes = machine::parse_disk_format(value);
            if (!bytes || *bytes == 0)
                throw OptionError("--disk " + std::string(arg) + ": unknown format '" + value +
                                  "' (360K, 720K, 1.2M, 1.44M or a byte count)");
            if (machine::disk_geometry(*bytes).clusters == 0)
                throw OptionError("--disk " + std::string(arg) + ": format " + value +
                                  " is too small to hold a file");
            disk.format_bytes = *bytes;
        }
    }
    if (s.folder.empty())
        throw OptionError("--disk " + std::string(arg) + ": the folder is missing");
    return {letter, disk};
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
        ports.insert(parse_com_name(list.substr(start, comma - start), what));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ports;
}

std::pair<std::string, std::string> parse_program_option(std::string_view arg) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos || eq == 0 || eq + 1 == arg.size())
        throw OptionError("--program " + std::string(arg) + ": expected FILE=COMMAND");
    const std::string file = machine::upper(arg.substr(0, eq));
    if (file.find_first_of("\\/:") != std::string::npos)
        throw OptionError("--program " + std::string(arg) +
                          ": FILE is a program file name such as TL5DOS.EXE, without a path");
    return {file, std::string(arg.substr(eq + 1))};
}

} // namespace host
