/*
 * Turns DOS path text into canonical parts and back, by text alone and without looking at a disk.
 * split_dos_path yields raw parts, walk_dos_parts applies them to a directory the caller supplies,
 * passing names through dos_name, and dos_path_text writes the result.
 */
#include "machine/drives/dos_path.hpp"

#include "machine/drives/fs_result.hpp"
#include "machine/drives/letter_case.hpp"

#include <cstring>

namespace machine {

namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

// The unsigned type lets bytes from 0x80 up pass; as negative values they would fall below 0x20.
// The dot is left to dos_name.
bool reserved_name_char(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

// "install.batch" gives "install.bat" and INSTALL.BAT, while "a.b.c" is refused.
std::optional<DosName> dos_name(std::string_view part) {
    // A trailing dot only says "no extension".
    while (!part.empty() && part.back() == '.') part.remove_suffix(1);
    const std::size_t dot = part.find('.');
    std::string_view base = part.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
    // A directory entry cannot begin with a blank: a leading one is no
    // padding to drop but a name the format cannot hold.
    if (base.empty() || base.front() == ' ' || ext.find('.') != std::string_view::npos)
        return std::nullopt;
    // Runs before the cut to 8.3, so a reserved character beyond the eighth place still refuses
    // the name.
    for (const char c : part)
        if (c != '.' && reserved_name_char(static_cast<unsigned char>(c))) return std::nullopt;
    // A directory entry pads both parts with blanks, so trailing blanks are
    // no part of the name: "TL5 " is TL5.
    base = trim_blanks(base.substr(0, 8));
    ext = trim_blanks(ext.substr(0, 3));
    if (base.empty()) return std::nullopt;
    std::string given(base);
    if (!ext.empty()) {
        given += '.';
        given += ext;
    }
    return DosName{upper(given), given};
}

SplitPath split_dos_path(std::string_view path, char current_drive) {
    SplitPath out;
    out.drive = upper(current_drive);
    if (path.size() >= 2 && path[1] == ':') {
        const char d = upper(path[0]);
        if (d < 'A' || d > 'Z') {
            out.error = ERROR_INVALID_DRIVE;
            return out;
        }
        out.drive = d;
        path.remove_prefix(2);
    }
    // Tested after the drive is taken off: "C:\x" is absolute, "C:x" is not.
    if (!path.empty() && is_separator(path.front())) out.absolute = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_separator(path[end])) ++end;
        // Doubled and trailing separators leave empty stretches, which are dropped.
        if (end > start) out.parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Works on dir in place: after an error it keeps the parts applied so far.
FsResult walk_dos_parts(std::vector<DosName>& dir, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        // The dot parts must be caught before dos_name, which would strip them to nothing and
        // refuse them.
        if (part == ".") continue;
        if (part == "..") {
            if (dir.empty()) return ERROR_PATH_NOT_FOUND;
            dir.pop_back();
            continue;
        }
        std::optional<DosName> name = dos_name(part);
        if (!name) return ERROR_PATH_NOT_FOUND;
        dir.push_back(std::move(*name));
    }
    return {};
}

std::string dos_path_text(char drive, const std::vector<DosName>& parts) {
    std::string out{drive, ':'};
    if (parts.empty()) return out + '\\';
    for (const DosName& p : parts) out += '\\' + p.upper;
    return out;
}

} // namespace machine
