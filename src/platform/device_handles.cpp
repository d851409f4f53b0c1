// The communications devices COM1 ... of the machine: their side of DosOpen
// and DosClose, and their handles at a program's end.
#include "platform/device_handles.hpp"

#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/file_handles.hpp"
#include "platform/open_mode.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

#include <cctype>
#include <cstring>

namespace platform {

int com_number(const char* name) {
    if (std::strlen(name) < 4 || std::strlen(name) > 6) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    int n = 0;
    for (const char* p = name + 3; *p != '\0'; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
        n = n * 10 + (*p - '0');
    }
    return n;
}

USHORT open_device(int n, HFILE* phf, USHORT* pusAction, USHORT flags, USHORT mode) {
    machine::Machine& m = current_machine();
    const USHORT if_exists = flags & 0x000F;
    if (if_exists > FILE_TRUNCATE || !platform::valid_access(mode) ||
        !platform::valid_sharing(mode))
        return ERROR_INVALID_PARAMETER;
    // A device always exists: "fail if it exists" cannot succeed.
    if (if_exists == FILE_FAIL) return ERROR_OPEN_FAILED;
    // Another program holds the port (only OS/2 runs several at once).
    if (m.protected_mode() && m.serial.device_busy(n)) return ERROR_SHARING_VIOLATION;
    for (const auto& [handle, open] : m.serial.device_handles()) {
        if (open.port == n && !platform::sharing_allows(open.mode, mode))
            return ERROR_SHARING_VIOLATION;
    }
    std::uint16_t handle = 0;
    if (const machine::FsResult r = m.serial.open_device(n, mode, handle); !r.ok())
        return platform::dos_error(r);
    *phf = handle;
    *pusAction = platform::FILE_EXISTED;
    return NO_ERROR;
}

bool device_exists(int n) {
    return n > 0 && current_machine().serial.device_exists(n);
}

bool close_device(HFILE hf) {
    return current_machine().serial.close_device(hf);
}

void close_all_devices() {
    current_machine().serial.close_all_devices();
}

} // namespace platform
