// Any medium as tl5pack sees it: mounted read-only (through an overlay when
// one is given), and its tree of entries walked through the drive layer's
// volume interface, so that folders and images read alike.
#pragma once

#include "machine/drives/dos_stamp.hpp"
#include "machine/drives/mount_result.hpp"
#include "machine/drives/volume.hpp"

#include <string>
#include <vector>

namespace tl5pack {

// The medium at path (a folder or an image, found by what the host says of
// it) read-only, through the overlay when one is given.
machine::MountResult mount_read_only(const std::string& path, const std::string& overlay = {});

struct TreeEntry {
    std::string path; // "TL5\TL5.MDM"
    bool is_dir = false;
    std::uint64_t size = 0;
    machine::DosStamp written; // of a file
};

// Every entry below the root, each directory before what it holds, in
// name order; false with `error` naming where it stopped.
bool walk_tree(machine::Volume& v, std::vector<TreeEntry>& out, std::string& error);

machine::DosParts parts_of(const std::string& dos_path);

// Every byte of the file at the DOS path, and its last-write stamp.
machine::FsResult read_volume_file(machine::Volume& v, const std::string& dos_path,
                                   std::string& bytes, machine::DosStamp& stamp);

} // namespace tl5pack
