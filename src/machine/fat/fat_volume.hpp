// The volume over a FAT image: DOS files read and written in place in a
// disk image (a floppy, a bare hard-disk volume or an MBR's first FAT
// partition), held locked while the machine runs.
#pragma once

#include "machine/drives/mount_result.hpp"

#include <string>

namespace machine {

// Mounts the image, or says why it cannot be used (missing, in use by
// another process, no usable FAT12/16 volume in it).
MountResult make_image_volume(const std::string& file, bool readonly);

} // namespace machine
