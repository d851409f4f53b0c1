// A page has no descriptors to wait on (its lines' ends are in memory, it
// opens no sockets): the wait gives the browser its thread until the lines
// have something to do or the time is over (the program's stack set aside,
// as at a key wait), then moves their bytes.
#include "machine/serial/serial_lines.hpp"

#include <emscripten.h>
#include <poll.h>

namespace machine {

int SerialLines::wait(std::span<pollfd> extra, int timeout_ms) {
    for (pollfd& p : extra) p.revents = 0;
    service();
    emscripten_sleep(static_cast<unsigned>(wait_ms(timeout_ms)));
    service();
    return 0;
}

} // namespace machine
