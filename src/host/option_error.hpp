// Unusable host options: the host prints the one-line message and ends
// with status 64.
#pragma once

#include <stdexcept>

namespace host {

constexpr int EXIT_BAD_OPTIONS = 64;
constexpr int EXIT_INTERNAL_ERROR = 70;

class OptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace host
