/*
 * Picks one removable drive, words what it holds, and steps it through its disks and an empty
 * state; the drive is chosen anew on each call, so it follows the current drive.
 */
#include "frontend/disk_keys.hpp"

#include "machine/drives/drives.hpp"

namespace frontend {

char disk_drive(const machine::Drives& drives) {
    if (drives.is_removable(drives.current_drive())) return drives.current_drive();
    for (const char letter : drives.letters())
        if (drives.is_removable(letter)) return letter;
    return 0;
}

std::string drive_holds(const machine::Drives& drives, char drive) {
    const int now = drives.inserted(drive);
    if (now < 0) return "empty";
    return "disk " + std::to_string(now + 1) + " of " + std::to_string(drives.disk_count(drive));
}

char cycle_disk(machine::Drives& drives) {
    const char drive = disk_drive(drives);
    if (drive == 0) return 0;
    const int now = drives.inserted(drive);
    // With 3 disks the index goes 0, 1, 2, -1 and then 0 again, as -1 + 1 is the first disk.
    drives.insert(drive, now + 1 >= drives.disk_count(drive) ? -1 : now + 1);
    return drive;
}

} // namespace frontend
