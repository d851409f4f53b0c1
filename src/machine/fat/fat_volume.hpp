// The volume over a FAT image: DOS files read and written in place in a
// disk image (a floppy, a bare hard-disk volume or an MBR's first FAT
// partition), held locked while the machine runs.
#pragma once

#include "machine/drives/volume.hpp"

#include <memory>
#include <string>

namespace machine {

// Mounts the image; nullptr with a one-line `error` when it cannot be used
// (missing, in use by another process, no usable FAT12/16 volume in it).
std::shared_ptr<Volume> make_image_volume(const std::string& file, bool readonly,
                                          std::string& error);

} // namespace machine
