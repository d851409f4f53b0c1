/*
 * Reads --drive and --disk arguments into a DriveOption and then ties it to a real folder or
 * image. Both options share read_option and differ only in the OptionSyntax they pass. read_option
 * looks at the text alone: settings are split off from the right, checked and applied.
 * locate_medium comes afterwards, once the working directory is known, and tells folder from
 * image, refusing settings that do not suit an image.
 */
#include "host/drive_option.hpp"

#include "host/option_error.hpp"
#include "host/option_values.hpp"
#include "machine/drives/disk_geometry.hpp"

#include <set>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace host {

namespace {

// What sets the two options apart.
struct OptionSyntax {
    const char* option;
    bool removable;
    // The keys split_settings accepts. `allowed` lists the same ones for messages, and
    // apply_setting must know each, so the three have to change together.
    std::set<std::string> keys;
    const char* allowed;
};

const OptionSyntax DRIVE{"--drive",
                         false,
                         {"size", "free", "readonly", "overlay", "snapshot"},
                         "size=N, free=N, readonly, overlay=P, snapshot"};
const OptionSyntax DISK{"--disk",
                        true,
                        {"format", "readonly", "overlay", "snapshot"},
                        "format=F, readonly, overlay=P, snapshot"};

// Splits the trailing ",key=value" and ",flag" settings off a path. Only
// known keys count, so that a folder name may itself hold commas.
struct Settings {
    // A view into the argument, valid only as long as that text; read_option copies it into the
    // medium.
    std::string_view path;
    std::vector<std::pair<std::string, std::string>> items; // key, value ("" for a flag)
};

// Works from the right and stops at the first item whose key is unknown. "/a,b/c,readonly,size=9"
// gives the settings readonly and size=9, and the path "/a,b/c".
Settings split_settings(std::string_view rest, const std::set<std::string>& keys) {
    Settings s;
    for (;;) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string_view::npos) break;
        const std::string_view item = rest.substr(comma + 1);
        const std::size_t eq = item.find('=');
        const std::string key(item.substr(0, eq));
        if (keys.count(key) == 0) break;
        // Inserted at the front because the items are found last to first; this keeps them in the
        // order they were typed.
        s.items.insert(s.items.begin(),
                       {key, eq == std::string_view::npos ? "" : std::string(item.substr(eq + 1))});
        rest = rest.substr(0, comma);
    }
    s.path = rest;
    return s;
}

// A comma followed by something that looks like a setting but is none.
void reject_unknown_setting(const OptionSyntax& syntax, const std::string& named,
                            std::string_view path) {
    // The split left this item in the path. With '=' in it, it is taken for a mistyped setting, or
    // one that belongs to the other option, such as format on --drive. "ro" and "rw" are caught as
    // well; another plain word after a comma stays part of the path.
    const std::size_t comma = path.rfind(',');
    if (comma == std::string_view::npos) return;
    const std::string_view item = path.substr(comma + 1);
    if (item.find('=') != std::string_view::npos || item == "ro" || item == "rw")
        throw OptionError(named + ": unknown setting '" + std::string(item) +
                          "' (allowed: " + syntax.allowed + ")");
}

// A setting given twice would leave one of its values unused.
void reject_repeated_settings(const std::string& named, const Settings& s) {
    std::set<std::string> seen;
    for (const auto& item : s.items)
        if (!seen.insert(item.first).second)
            throw OptionError(named + ": " + item.first + " is given twice");
}

std::uint64_t parse_format(const std::string& named, const std::string& value) {
    const auto bytes = machine::parse_disk_format(value);
    // Zero is refused because a format_bytes of 0 means that no format was given, which
    // locate_medium relies on.
    if (!bytes || *bytes == 0)
        throw OptionError(named + ": unknown format '" + value +
                          "' (360K, 720K, 1.2M, 1.44M or a byte count)");
    // A byte count can be valid as a number and still leave no clusters for files.
    if (machine::disk_geometry(*bytes).clusters == 0)
        throw OptionError(named + ": format " + value + " is too small to hold a file");
    return *bytes;
}

void apply_setting(DriveOption& d, const std::string& key, const std::string& value) {
    machine::Medium& m = d.medium;
    if (key == "readonly" || key == "snapshot") {
        if (!value.empty()) throw OptionError(d.named + ": " + key + " takes no value");
        (key == "readonly" ? m.readonly : m.snapshot) = true;
    } else if (key == "overlay") {
        if (value.empty()) throw OptionError(d.named + ": overlay needs a path");
        m.overlay = value;
    } else if (key == "size") {
        m.size = parse_count(value, d.named + ": size");
    } else if (key == "free") {
        m.free = parse_count(value, d.named + ": free");
    } else {
        // What remains is "format": split_settings passes only the keys of the syntax, and the
        // others are handled above.
        m.format_bytes = parse_format(d.named, value);
    }
}

// X:=PATH[,settings] as the syntax allows.
DriveOption read_option(const OptionSyntax& syntax, std::string_view arg) {
    DriveOption d;
    // The option as typed; the messages below and those of locate_medium begin with it.
    d.named = std::string(syntax.option) + " " + std::string(arg);
    d.removable = syntax.removable;
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos || eq == 0)
        throw OptionError(d.named + ": expected X:=FOLDER or X:=IMAGE, a folder or a FAT image");
    d.letter = parse_drive_letter(arg.substr(0, eq), syntax.option);
    const std::string_view rest = arg.substr(eq + 1);
    if (rest.empty()) throw OptionError(d.named + ": the folder or image is missing");
    const Settings s = split_settings(rest, syntax.keys);
    reject_unknown_setting(syntax, d.named, s.path);
    reject_repeated_settings(d.named, s);
    for (const auto& [key, value] : s.items) apply_setting(d, key, value);
    // A second test is needed after the split: "A:=,readonly" has text after the '=', but nothing
    // is left of it as a path.
    if (s.path.empty()) throw OptionError(d.named + ": the folder or image is missing");
    const machine::Medium& m = d.medium;
    // Compared only when both were given. Free space equal to the size is allowed.
    if (m.size && m.free && *m.free > *m.size)
        throw OptionError(d.named + ": free space exceeds the size");
    if (m.snapshot && !m.overlay.empty())
        throw OptionError(d.named +
                          ": a snapshot keeps no overlay (give one of overlay and snapshot)");
    if (m.snapshot && m.readonly)
        throw OptionError(d.named + ": a read-only disk needs no snapshot");
    d.medium.path = std::string(s.path);
    return d;
}

} // namespace

DriveOption read_drive_option(std::string_view arg) {
    return read_option(DRIVE, arg);
}

DriveOption read_disk_option(std::string_view arg) {
    return read_option(DISK, arg);
}

// Joins a relative path to the working directory, if there is one, and tidies the result as text:
// "../img/a" under "/work" becomes "/img/a". The disk is not consulted, so the path need not exist
// and links are not resolved.
std::string in_work_dir(const std::string& path, const HostEnvironment& env) {
    fs::path p(path);
    if (p.is_relative() && !env.work_dir.empty()) p = fs::path(env.work_dir) / p;
    return p.lexically_normal().string();
}

// Expects the result of read_option and replaces its paths with located ones. A regular file is
// taken as an image; anything else must pass check_folder, and the medium's kind then stays as it
// was.
void locate_medium(DriveOption& d, const HostEnvironment& env) {
    machine::Medium& m = d.medium;
    m.path = in_work_dir(m.path, env);
    if (!m.overlay.empty()) m.overlay = in_work_dir(m.overlay, env);
    // With an error code, a missing path gives a status instead of an exception, and check_folder
    // can word the message.
    std::error_code ec;
    const fs::file_status st = fs::status(m.path, ec); // links followed
    if (!fs::is_regular_file(st)) {
        // A folder read through an overlay is never written.
        check_folder(d.named, m.path, m.readonly || !m.overlay.empty() || m.snapshot, st);
        return;
    }
    // Size, free space and format describe a disk made up from a folder; an image brings its own.
    if (m.size || m.free) throw OptionError(d.named + ": an image has its own size and free space");
    if (m.format_bytes != 0) throw OptionError(d.named + ": an image has its own format");
    m.kind = machine::Medium::Kind::Image;
}

// `st` must be the status of `dir`, as it is not looked up again. With `readonly` set the write
// test is skipped, so a folder that cannot be written is accepted.
void check_folder(const std::string& named, const std::string& dir, bool readonly,
                  const fs::file_status& st) {
    if (!fs::is_directory(st))
        throw OptionError(named + ": " +
                          (fs::exists(st)
                               ? dir + " is neither a folder nor a disk image"
                               : dir + " does not exist (a folder or a disk image is expected)"));
    if (!readonly && access(dir.c_str(), W_OK) != 0)
        throw OptionError(named + ": the folder " + dir +
                          " is not writable (add ,readonly to use it read-only)");
}

} // namespace host
