// Opening media: the one place where the description of a drive's or a
// disk's files becomes the volume that holds them.
#pragma once

#include "machine/config.hpp"
#include "machine/drives/drives.hpp"
#include "machine/drives/mount_result.hpp"

namespace machine {

// A host folder as its volume (this cannot fail: a folder may come and go
// as a disk does), or a FAT image mounted and locked.
MountResult mount(const Medium& m, bool removable);

// The media of the drives: those already opened, and every other one
// mounted now (one that cannot be used gets no volume).
Media mount_media(const std::vector<DriveConfig>& drives, Media opened = {});

} // namespace machine
