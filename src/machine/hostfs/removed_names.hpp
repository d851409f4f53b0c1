// The names a folder overlay has removed from its base: one DOS path a
// line ("TL5\OLD.TXT", upper case) in a file that only grows, so that a
// killed writer loses at most the line it was writing. A removed directory
// hides everything below it in the base.
#pragma once

#include "machine/drives/volume.hpp"

#include <set>
#include <string>

namespace machine {

class RemovedNames {
  public:
    RemovedNames() = default; // kept in memory only (a snapshot's)
    ~RemovedNames();
    RemovedNames(const RemovedNames&) = delete;
    RemovedNames& operator=(const RemovedNames&) = delete;

    // Reads the record at path, made when missing unless readonly; empty,
    // or why it cannot be used.
    std::string open(const std::string& path, bool readonly);

    // The path or a directory above it was removed.
    bool hides(const DosParts& parts) const;
    // False (errno set) when the record cannot take the line.
    bool add(const DosParts& parts);
    const std::set<std::string>& paths() const { return paths_; }

  private:
    std::set<std::string> paths_;
    int fd_ = -1;
};

// "TL5\OLD.TXT" from its parts, upper case.
std::string joined(const DosParts& parts);

} // namespace machine
