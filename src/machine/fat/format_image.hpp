// A blank floppy image of one of the classic formats, as FORMAT leaves it:
// a boot sector with its BPB, empty FATs that carry the media byte, and an
// empty root directory.
#pragma once

#include <cstdint>
#include <string>

namespace machine::fat {

// Writes the image (replacing any file at path) for a raw size of 163840
// (160K) ... 2949120 (2.88M); empty, or why not.
std::string format_image(const std::string& path, std::uint64_t format_bytes, std::uint32_t serial);

} // namespace machine::fat
