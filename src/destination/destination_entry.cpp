#include "destination/destination.hpp"

#include "driver/letter_case.hpp"
#include "driver/settings.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_dirs.hpp"

#include <cstring>

namespace {

// The run-time library's directory creation reports these as access denied;
// an existing directory is one of them, a write-protected disk another.
bool access_denied_class(int error) {
    switch (error) {
    case 5:
    case 16:
    case 82:
    case 83:
    case 87:
    case 108:
    case 132: return true;
    default: return error >= 19 && error <= 36;
    }
}

bool make_directory(const char* path) {
    if (settings.protected_mode) {
        const USHORT rc = DosMkDir(path, 0);
        return rc == NO_ERROR || rc == ERROR_ACCESS_DENIED;
    }
    return rt_mkdir(path) == 0 || access_denied_class(rt_doserrno());
}

// Whether the directory part of an entry stays on its drive: a ".." may not
// climb above the root. Hard-disk entries are also refused by the platform
// when their directory is made; a floppy entry makes nothing yet, so it is
// judged by its text.
bool stays_on_drive(const char* entry) {
    int depth = 0;
    const char* part = entry + 2;
    while (*part != '\0') {
        const char* end = part;
        while (*end != '\0' && *end != '\\' && *end != '/') ++end;
        const auto n = static_cast<std::size_t>(end - part);
        if (n == 2 && part[0] == '.' && part[1] == '.') {
            if (--depth < 0) return false;
        } else if (n > 0 && !(n == 1 && part[0] == '.')) {
            ++depth;
        }
        part = *end != '\0' ? end + 1 : end;
    }
    return true;
}

} // namespace

bool accept_destination() {
    char* entry = settings.target_path;
    const std::size_t len = std::strlen(entry);
    if (len < 2 || entry[1] != ':') return false;

    if (upper_letter(entry[0]) == upper_letter(settings.source_drive[0])) {
        // The destination disks take turns with the distribution disks; the
        // directory is made on each destination disk when it is accepted.
        if (!stays_on_drive(entry)) return false;
        settings.floppy_target = 1;
        if (len == 3) entry[2] = '\0';
        return true;
    }
    settings.floppy_target = 0;
    if (len == 2) return true;
    return make_directory(entry);
}
