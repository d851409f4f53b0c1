// The names in a host directory, read with the host's directory reads
// alone ('.' and '..' left out).
#pragma once

#include <functional>
#include <string>

namespace machine {

// Calls each(name, is_dir) for every entry (is_dir: certainly a directory,
// not a link to one); until each gives false. False, with errno set, when
// dir cannot be read.
bool each_host_entry(const std::string& dir,
                     const std::function<bool(const std::string& name, bool is_dir)>& each);

} // namespace machine
