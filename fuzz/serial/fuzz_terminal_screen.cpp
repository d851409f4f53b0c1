// The installed program's terminal screen against whatever a far end draws:
// the cursor stays in the area, the answers it owes stay bounded, and the
// frame drawn around it holds whatever the cells hold.
#include "ansi_screen.hpp"
#include "terminal_view.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    standin::AnsiScreen screen(standin::TERMINAL_ROWS, standin::TERMINAL_COLS);
    standin::TerminalView view(false, standin::Encoding::Cp437);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < bytes.size(); at += 97) {
        screen.feed(bytes.substr(at, 97));
        if (screen.cursor_row() < 0 || screen.cursor_row() >= screen.rows() ||
            screen.cursor_col() < 0 || screen.cursor_col() >= screen.cols())
            __builtin_trap();
        if (screen.answers().size() > 2048) __builtin_trap();
        // Drawn bytes: no control character but the ESC of its own sequences.
        for (const char c : view.draw(screen, {.port = "COM2", .rate = 2400}))
            if ((c == '\r' || c == '\n' || c == '\b' || c == '\a' || c == '\t')) __builtin_trap();
    }
    return 0;
}
