// rt_printf: formatted text to standard output, the machine's console.
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/rtl_misc.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Standard output is a text-mode stream: each '\n' reaches the console as
// CR LF.
std::string text_mode(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

int rt_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return -1;
    }
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(n));

    machine::Machine& m = platform::current_machine();
    const std::string shown = text_mode(text);
    m.console.write(shown.data(), shown.size());
    // The front end gets the program's own text; a host copies it to its
    // stdout with its own line ends.
    if (m.frontend != nullptr) m.frontend->console_output(m, text.data(), text.size());
    return n;
}
