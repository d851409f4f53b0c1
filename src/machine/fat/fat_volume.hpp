// The volume over a FAT image: DOS files read and written in place in a
// disk image (a floppy, a bare hard-disk volume or an MBR's first FAT
// partition), held locked while the machine runs; or, through an overlay,
// the image only read and its changes kept apart. A preserved floppy
// format is never written: without an overlay it is read through a
// snapshot unless it is read-only.
#pragma once

#include "machine/config.hpp"
#include "machine/drives/mount_result.hpp"

#include <string>

namespace machine {

// Mounts the image, or says why it cannot be used (missing, in use by
// another process, damaged, another disk's overlay, no usable FAT12/16
// volume in it).
MountResult make_image_volume(const Medium& m);

} // namespace machine
