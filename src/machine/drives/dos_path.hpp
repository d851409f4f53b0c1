// DOS path names made canonical: upper case, either slash as separator,
// '.' and '..' resolved, each part cut to 8.3 as DOS does.
#pragma once

#include "machine/drives/fs_result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

// One path part cut to 8.3: in upper case for matching, and in the case the
// caller gave it for creating.
struct DosName {
    std::string upper;
    std::string given;
    bool operator==(const DosName& o) const { return upper == o.upper; }
};

// nullopt for names DOS refuses (empty base name, two dots, a leading
// blank, wildcards and other reserved characters).
std::optional<DosName> dos_name(std::string_view part);
// A character that no part of a DOS name holds: the separators, wildcards
// and other reserved marks, the control characters and DEL.
bool reserved_name_char(unsigned char c);

// A path split into its drive and parts, not yet joined to a current directory.
struct SplitPath {
    FsResult error;
    char drive = 0;
    bool absolute = false;
    std::vector<std::string> parts; // raw, '.' and '..' included
};
SplitPath split_dos_path(std::string_view path, char current_drive);

// Applies parts to dir ('..' past the root fails).
FsResult walk_dos_parts(std::vector<DosName>& dir, const std::vector<std::string>& parts);

// "C:\TL5\INS_$$$"; "C:\" for the root.
std::string dos_path_text(char drive, const std::vector<DosName>& parts);

} // namespace machine
