// A front end that a person watches (the terminal, the page): the host
// hands it the final screen when the run is over, and prints its summary
// for the person to read rather than on standard error.
#pragma once

#include "machine/frontend.hpp"
#include "machine/screen.hpp"

namespace frontend {

class WatchedFrontEnd : public machine::FrontEnd {
  public:
    virtual void close(const machine::Screen& final_screen) = 0;
};

} // namespace frontend
