// What an overlay changes in its base, entry by entry, found by walking the
// base alone and the base through the overlay; and those changes written
// into a base folder.
#pragma once

#include "volume_tree.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tl5pack {

enum class ChangeKind { added, changed, removed };
const char* change_word(ChangeKind kind); // "added  ", "changed", "removed"

struct Change {
    ChangeKind kind = ChangeKind::added;
    TreeEntry entry; // as the overlay shows it (as the base has it, when removed)
};

// In path order; a file whose bytes or last-write stamp differ is changed.
bool overlay_changes(const std::string& base, const std::string& overlay, std::vector<Change>& out,
                     std::string& error);

// Writes the changes into the base folder, which it locks exclusively:
// removals first (what is below a directory before it), then new
// directories, then the files with their stamps. `done`: how many.
bool commit_folder(const std::string& base, const std::string& overlay, std::size_t& done,
                   std::string& error);

} // namespace tl5pack
