// A host file copied whole into a folder, with its times and permissions:
// written under a temporary name and renamed, so that the copy is either
// whole or not there.
#pragma once

#include <string>

namespace machine {

// 0, or the errno that stopped it.
int copy_host_file(const std::string& from, const std::string& dir, const std::string& name);

} // namespace machine
