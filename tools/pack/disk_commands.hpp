// tl5pack's commands on whole disks: what an image is (info), its raw
// sectors (convert), and an overlay's changes listed (diff) or written
// into the base they were made on (commit).
#pragma once

#include <ostream>
#include <string>

namespace tl5pack {

// Format, geometry, sector count, label, serial number and file count.
bool disk_info(const std::string& image, std::ostream& out, std::string& error);

// The sectors of any image (raw, IMD, TD0) as a raw image at out.
bool convert_image(const std::string& in, const std::string& out, std::string& error);

// One line for each entry the overlay adds, changes or removes, then the count.
bool diff_overlay(const std::string& base, const std::string& overlay, std::ostream& out,
                  std::string& error);

// Writes what the overlay changes into its base (a raw image, replaced
// whole at once, or a folder), holding the base's exclusive lock.
bool commit_overlay(const std::string& base, const std::string& overlay, std::ostream& out,
                    std::string& error);

} // namespace tl5pack
