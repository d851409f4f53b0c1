// An animated GIF of screen pictures (through giflib): the 16 VGA colours
// as its palette, each picture after the first stored as the rectangle
// that changed, and shown for its time; it plays in a loop.
#pragma once

#include "screen_picture.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shot {

// One picture for each time in show_ms, drawn by picture(i) (in the VGA
// colours only) when it is written. False with error set when the file
// cannot be written; nothing is left behind then.
bool write_gif(const std::string& path, const std::vector<std::int64_t>& show_ms,
               const std::function<Picture(std::size_t)>& picture, std::string& error);

} // namespace shot
