// Opening a disk image by what it holds, whatever its name: an ImageDisk
// or Teledisk file is decoded into memory and is never written; anything
// else is a raw image, read and written in place.
#pragma once

#include "machine/fat/preserved_disk.hpp"
#include "machine/fat/sector_source.hpp"

#include <memory>
#include <optional>
#include <string>

namespace machine::fat {

struct DiskSource {
    std::unique_ptr<SectorSource> source; // nullptr when the file cannot be used
    std::string error;                    // then why, in one line
    bool preserved = false;               // IMD or TD0: a read-only source
    std::string format;                   // "raw image", "ImageDisk (IMD)", ...
    std::optional<DiskShape> shape;       // as a preserved file records it
};

// Locks the file shared when it is read only (a preserved format always,
// a raw image unless `write`), exclusively when a raw image is to be written.
DiskSource open_disk_source(const std::string& path, bool write);

// Whether the file begins as an ImageDisk or Teledisk file does.
bool is_preserved_file(const std::string& path);

} // namespace machine::fat
