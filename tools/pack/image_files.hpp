// Files inside a FAT image found by their DOS path: tl5pack's get and verify.
#pragma once

#include "machine/drives/dos_stamp.hpp"
#include "machine/fat/fat_image.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tl5pack {

// What an error met in an image means, for a message.
std::string dos_error_text(const machine::FsResult& err);

// The DOS path (either slash, any case, no drive) as 8.3 parts; false for a
// part DOS would refuse.
bool dos_parts(const std::string& path, machine::fat::FatPath& out);

// Every byte of the file at path and its last-write date and time.
machine::FsResult read_image_file(machine::fat::FatImage& v, const machine::fat::FatPath& path,
                                  std::vector<std::uint8_t>& bytes, machine::DosStamp& stamp);

} // namespace tl5pack
