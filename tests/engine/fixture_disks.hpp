// Small distribution disks of the tests' own, described file by file.
#pragma once

#include "engine_run.hpp"

#include <map>
#include <string>
#include <vector>

namespace enginetest {

struct FixtureFile {
    std::string source; // name on the distribution disk; "bin" at the end: compressed
    std::string dest;
    Bytes content; // as installed (packed onto the disk when compressed)
    int disk = 1;
};

// Builds dir/disks/disk1 ... (each with tl5.mdm on disk 1) and the machine:
// A: holding them (1.2M), C: on dir/drive-c with C:\TL5 made. The setup's
// rows are the files in order, on their low-set and high-set disk alike.
EngineSetup fixture_setup(const tl5test::TempDir& dir, const std::vector<FixtureFile>& files,
                          int disk_count = 1);

// A DOS-only install without the optional files onto the disk in A:.
void to_floppy(EngineSetup& s, const char* target = "A:\\TL5");
// Distribution disks stay in A: (disk index 0); the first destination prompt
// gets disk index 1 and every later one disk index 2.
DiskChooser destination_disks_1_then_2();

// What the files install as below C:\TL5.
std::map<std::string, Bytes> installed(const std::vector<FixtureFile>& files);

// The bytes a fixture file has on its distribution disk.
Bytes on_disk(const FixtureFile& f);

std::string fixture_stamp(const tl5test::TempDir& dir);

FixtureFile raw(const char* name, std::size_t size);
FixtureFile compressed(const char* source, const char* dest, std::size_t size);

} // namespace enginetest
