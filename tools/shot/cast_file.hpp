// A screen log as an asciicast v2 recording: each scene at its time.
#pragma once

#include "pacing.hpp"

#include <string>
#include <vector>

namespace shot {

// False with error set when the file cannot be written; nothing is left
// behind then.
bool write_cast(const std::string& path, const std::vector<Scene>& scenes, std::string& error);

} // namespace shot
