// "1 file", "2 files": a count with its noun in agreement.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

inline std::string counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace cli
