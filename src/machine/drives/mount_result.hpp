// What opening a medium gives: the volume that holds its files, or the one
// line that says why it cannot be used.
#pragma once

#include "machine/drives/volume.hpp"

#include <memory>
#include <string>

namespace machine {

struct MountResult {
    std::shared_ptr<Volume> volume; // nullptr when the medium cannot be used
    std::string error;              // then why, e.g. "in use by another process"
    std::string note;               // a line to show though it can be used
    bool snapshot = false;          // its changes last for the run only, though none was asked
    bool ok() const { return volume != nullptr; }
};

} // namespace machine
