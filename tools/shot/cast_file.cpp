/*
 * Plays the scenes into a recorder as timed frames; a failed opening returns before any frame, and
 * a later write error deletes the file.
 */
#include "cast_file.hpp"

#include "frontend/asciicast.hpp"

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace shot {

bool write_cast(const std::string& path, const std::vector<Scene>& scenes, std::string& error) {
    std::optional<frontend::Asciicast> cast;
    try {
        cast.emplace(path);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return false;
    }
    for (const Scene& scene : scenes) cast->frame(scene.at_ms, to_screen(*scene.record));
    const int failed = cast->write_error();
    // Ends the recorder before the path may be removed below.
    cast.reset();
    if (failed == 0) return true;
    error = path + ": " + std::strerror(failed);
    std::remove(path.c_str());
    return false;
}

} // namespace shot
