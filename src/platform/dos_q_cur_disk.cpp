// DosQCurDisk: the current drive's number and a bit map of every drive.
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

USHORT DosQCurDisk(USHORT* pusDriveNumber, ULONG* pulLogicalDrives) {
    if (platform::injected_failure("DosQCurDisk")) return ERROR_GEN_FAILURE;
    if (pusDriveNumber == nullptr || pulLogicalDrives == nullptr) return ERROR_INVALID_PARAMETER;
    const machine::Drives& drives = platform::current_machine().drives;
    ULONG map = 0;
    // Bit 0 stands for A:, so drives A: and C: give 1 | 4 = 5. The drive number below counts from
    // 1 instead: with C: current it is 3.
    for (const char l : drives.letters()) map |= ULONG{1} << (l - 'A');
    *pusDriveNumber = static_cast<USHORT>(drives.current_drive() - 'A' + 1);
    *pulLogicalDrives = map;
    return NO_ERROR;
}
