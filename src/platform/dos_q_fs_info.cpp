// The drive services: current drive, drive selection, allocation information.
#include "machine/machine.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

#include <cstring>

namespace {

bool drive_letter(USHORT number, char& letter) {
    if (number < 1 || number > 26) return false;
    letter = static_cast<char>('A' + number - 1);
    return true;
}

} // namespace

USHORT DosQCurDisk(USHORT* pusDriveNumber, ULONG* pulLogicalDrives) {
    if (platform::injected_failure("DosQCurDisk")) return ERROR_GEN_FAILURE;
    if (pusDriveNumber == nullptr || pulLogicalDrives == nullptr) return ERROR_INVALID_PARAMETER;
    const machine::Drives& drives = platform::current_machine().drives;
    ULONG map = 0;
    for (const char l : drives.letters()) map |= ULONG{1} << (l - 'A');
    *pusDriveNumber = static_cast<USHORT>(drives.current_drive() - 'A' + 1);
    *pulLogicalDrives = map;
    return NO_ERROR;
}

USHORT DosSelectDisk(USHORT usDriveNumber) {
    if (platform::injected_failure("DosSelectDisk")) return ERROR_GEN_FAILURE;
    char letter = 0;
    if (!drive_letter(usDriveNumber, letter) ||
        !platform::current_machine().drives.select_drive(letter))
        return ERROR_INVALID_DRIVE;
    return NO_ERROR;
}

USHORT DosQFSInfo(USHORT usDriveNumber, USHORT usFSInfoLevel, BYTE* pbInfo, USHORT cbInfo) {
    if (platform::injected_failure("DosQFSInfo")) return ERROR_GEN_FAILURE;
    machine::Drives& drives = platform::current_machine().drives;
    char letter = drives.current_drive();
    if (usDriveNumber != 0 && !drive_letter(usDriveNumber, letter)) return ERROR_INVALID_DRIVE;
    if (usFSInfoLevel != 1) return ERROR_INVALID_LEVEL;
    if (pbInfo == nullptr) return ERROR_INVALID_PARAMETER;
    if (cbInfo < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    machine::DriveSpace s;
    if (const machine::FsResult r = drives.space(letter, s); !r.ok()) return platform::dos_error(r);
    FSALLOCATE out{};
    out.idFileSystem = 0;
    out.cSectorUnit = s.sectors_per_unit;
    out.cUnit = s.units;
    out.cUnitAvail = s.free_units;
    out.cbSector = static_cast<USHORT>(s.bytes_per_sector);
    std::memcpy(pbInfo, &out, sizeof out);
    return NO_ERROR;
}
