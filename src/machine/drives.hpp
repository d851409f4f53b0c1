// Drives and disks: DOS drive letters mapped to host folders, removable
// drives holding one disk out of a list, path resolution confined to the
// drive, per-drive current directories, capacity and free space.
#pragma once

#include "machine/config.hpp"

#include <string>
#include <vector>

namespace machine {

class Drives {
  public:
    explicit Drives(const MachineConfig& cfg);

    // Disk swapping (front ends, key scripts).
    std::vector<char> letters() const;
    bool exists(char letter) const;
    bool is_removable(char letter) const;
    int disk_count(char letter) const;
    int inserted(char letter) const;       // index into the disk list, -1: empty
    void insert(char letter, int index);   // -1 empties the drive
    std::string status_line() const;       // e.g. "A: disk 2 of 4   B: empty"

    // Current drive of the machine (DosQCurDisk / DosSelectDisk).
    char current_drive() const { return current_; }

  private:
    std::vector<DriveConfig> drives_;
    char current_ = 'A';
};

} // namespace machine
