// DosQFSInfo at level 1: the allocation figures of the medium in a drive.
#include "machine/machine.hpp"
#include "platform/drive_number.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

#include <cstring>

USHORT DosQFSInfo(USHORT usDriveNumber, USHORT usFSInfoLevel, BYTE* pbInfo, USHORT cbInfo) {
    if (platform::injected_failure("DosQFSInfo")) return ERROR_GEN_FAILURE;
    machine::Drives& drives = platform::current_machine().drives;
    // Drive number 0 means the current drive: the && below then skips drive_letter and this letter
    // stays. Any other number must be 1 to 26 and replaces it, 3 becoming 'C'.
    char letter = drives.current_drive();
    if (usDriveNumber != 0 && !platform::drive_letter(usDriveNumber, letter))
        return ERROR_INVALID_DRIVE;
    // The level is checked after the drive number, so a call with both wrong reports
    // ERROR_INVALID_DRIVE.
    if (usFSInfoLevel != 1) return ERROR_INVALID_LEVEL;
    if (pbInfo == nullptr) return ERROR_INVALID_PARAMETER;
    if (cbInfo < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    machine::DriveSpace s;
    if (const machine::FsResult r = drives.space(letter, s); !r.ok()) return platform::dos_error(r);
    // Filled locally and copied at the end, so pbInfo needs no alignment.
    FSALLOCATE out{};
    out.idFileSystem = 0;
    out.cSectorUnit = s.sectors_per_unit;
    out.cUnit = s.units;
    out.cUnitAvail = s.free_units;
    out.cbSector = static_cast<USHORT>(s.bytes_per_sector);
    std::memcpy(pbInfo, &out, sizeof out);
    return NO_ERROR;
}
