// Writing a picture as an 8-bit RGB PNG through libpng.
#pragma once

#include "screen_picture.hpp"

#include <string>

namespace shot {

// False with error set when the file cannot be written; nothing is left
// behind then.
bool write_png(const std::string& path, const Picture& picture, std::string& error);

} // namespace shot
