#include "destination/destination.hpp"

#include "driver/settings.hpp"
#include "platform/os2.hpp"
#include "platform/rtl.hpp"

#include <cstring>

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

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

} // namespace

bool accept_destination() {
    char* entry = settings.target_path;
    const std::size_t len = std::strlen(entry);
    if (len < 2 || entry[1] != ':') return false;

    if (upper(entry[0]) == upper(settings.source_drive[0])) {
        // The destination disks take turns with the distribution disks; the
        // directory is made on each destination disk when it is accepted.
        settings.floppy_target = 1;
        if (len == 3) entry[2] = '\0';
        return true;
    }
    settings.floppy_target = 0;
    if (len == 2) return true;
    return make_directory(entry);
}
