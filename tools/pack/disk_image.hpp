// Disk images for tl5pack: a distribution disk written as a FAT12 floppy
// image, and the listing and reading of any image's files.
#pragma once

#include "dist_builder.hpp"

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace tl5pack {

// A fresh image of the format holding the files, each stamped with `when`;
// written under a temporary name and renamed at the end. False with `error`.
bool write_disk_image(const std::string& path, std::uint64_t format_bytes,
                      const std::vector<DiskFile>& files, std::time_t when, std::string& error);

// Every entry of the image's tree, one line each: date, time, size (or
// <DIR>) and path. False with `error` when the image cannot be read (what
// was listed stays on `out`). With an overlay, the image (or folder) as the
// overlay shows it.
bool list_image(const std::string& image, const std::string& overlay, std::ostream& out,
                std::string& error);

// Copies the file at the DOS path (either slash, any case) out of the image
// (through the overlay, when one is given) to `out`, with its date and
// time. False with `error`; `out` is then left as it was.
bool get_from_image(const std::string& image, const std::string& overlay,
                    const std::string& dos_path, const std::string& out, std::string& error);

} // namespace tl5pack
