// Many pushed bytes at once: the decoding loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lzw_runs {

// Takes up to count bytes as that many pushes would, in the state after a
// clear or the general one; see lzw_push_bytes.
std::size_t push_run(const std::uint8_t* bytes, std::size_t count, bool& failed, bool after_clear);

} // namespace lzw_runs
