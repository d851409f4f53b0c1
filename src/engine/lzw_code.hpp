// One code at a time, in whichever state the decoder is: what one push of
// the byte completing the code does. The byte-wise routines lzw_push and
// lzw_push_first live beside it.
#pragma once

#include "engine/lzw_room.hpp"

#include <cstdint>

namespace lzw_code {

enum class Next { Go, Stop };

// A complete code, on the decoder's own state; b is the byte that completed
// it. result is the push's result; after_clear tells the state before the
// code and after it. Stop when the push ends the run: the decoder unhooked
// itself, or the push gives -1.
Next take_code(lzw_room::Room& room, std::uint32_t code, std::uint32_t b, std::int16_t& result,
               bool& after_clear);

} // namespace lzw_code
