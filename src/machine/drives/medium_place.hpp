// Whether the host file or folder that holds a medium is still the one that
// a run found at its path: a disk in use can be removed, or another put in
// its place, behind the machine's back.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

enum class MediumPlace { kept, removed, replaced };

// The file or folder at path against the one of that device and inode; a
// path that cannot be looked at for another reason counts as kept.
MediumPlace place_of(const std::string& path, std::uint64_t device, std::uint64_t node);

} // namespace machine
