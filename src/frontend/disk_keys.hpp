// The disk keys (Ctrl+F4 and F12 on the terminal): which drive they work on
// and what it holds.
#pragma once

#include <string>

namespace machine {
class Drives;
}

namespace frontend {

// The removable drive the disk keys work on: the current drive if it is
// one, else the first; 0 when there is none.
char disk_drive(const machine::Drives& drives);

// "disk 2 of 3", or "empty".
std::string drive_holds(const machine::Drives& drives, char drive);

// Puts the next disk into the disk keys' drive: after the last one the
// drive is empty, then it holds the first disk again. The drive, or 0 when
// there is none.
char cycle_disk(machine::Drives& drives);

} // namespace frontend
