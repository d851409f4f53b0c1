/*
 * Shows program output on the emulated console with CR LF line ends and passes the unchanged bytes
 * to the front end.
 */
#include "machine/programs/console_sink.hpp"

#include "machine/machine.hpp"

namespace machine {

void ConsoleSink::put(const char* data, std::size_t n) {
    std::string shown;
    shown.reserve(n + 8);
    for (std::size_t i = 0; i < n; ++i) {
        // last_ outlives the call, so a CR LF pair split between two calls gains no second CR.
        if (data[i] == '\n' && last_ != '\r') shown += '\r';
        shown += data[i];
        last_ = data[i];
    }
    m_.console.write(shown.data(), shown.size());
    if (m_.frontend != nullptr) m_.frontend->console_output(m_, data, n);
    m_.poll();
}

void show_on_console(Machine& m, const std::string& text) {
    ConsoleSink(m).put(text.data(), text.size());
}

} // namespace machine
