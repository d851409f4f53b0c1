// DosSelectDisk: makes a drive the current one.
#include "machine/machine.hpp"
#include "platform/drive_number.hpp"
#include "platform/process.hpp"

USHORT DosSelectDisk(USHORT usDriveNumber) {
    if (platform::injected_failure("DosSelectDisk")) return ERROR_GEN_FAILURE;
    char letter = 0;
    // Number 0 is refused here and does not mean the current drive. The || makes sure select_drive
    // sees only a letter that drive_letter has set.
    if (!platform::drive_letter(usDriveNumber, letter) ||
        !platform::current_machine().drives.select_drive(letter))
        return ERROR_INVALID_DRIVE;
    return NO_ERROR;
}
