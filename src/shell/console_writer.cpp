/*
 * Sends each piece of output two ways: to the emulated console with CR LF and to the front end
 * with bare LF. text() adds the CRs for the former, raw() drops them for the latter.
 */
#include "shell/console_writer.hpp"

#include "machine/machine.hpp"

#include <string>

namespace shell {

void ConsoleWriter::text(std::string_view s) {
    std::string shown;
    shown.reserve(s.size() + 8);
    for (const char c : s) {
        if (c == '\n') shown += '\r';
        shown += c;
    }
    m_.console.write(shown.data(), shown.size());
    to_front_end(s);
}

void ConsoleWriter::line(std::string_view s) {
    text(s);
    text("\n");
}

void ConsoleWriter::raw(std::string_view bytes) {
    m_.console.write(bytes.data(), bytes.size());
    std::string plain;
    plain.reserve(bytes.size());
    // Drops a CR only directly before an LF; a lone CR is kept.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) plain += bytes[i];
    to_front_end(plain);
}

void ConsoleWriter::to_front_end(std::string_view s) {
    if (m_.frontend != nullptr && !s.empty()) m_.frontend->console_output(m_, s.data(), s.size());
    // Polls even when there was nothing to pass on.
    m_.poll();
}

} // namespace shell
