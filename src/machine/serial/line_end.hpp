// The terminal side of a serial line where programs run inside the host (the
// web build, which has no pseudo-terminals): what a pseudo-terminal's slave
// gives a program natively. The line's PtyJoin holds it under the path it
// gives programs (TL5_COMn_DEVICE), and they find it there.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

struct LineEnd {
    // A hang-up ends what a program opened: the line comes back as another
    // generation, which none of them holds.
    unsigned generation = 0;
    bool open = false;         // false while the line is hung up
    bool held = false;         // a program (or the machine's COM device) has it
    std::uint32_t rate = 9600; // the bit rate programs set; 0 drops DTR
    std::string to_program;    // from the line, not read yet
    std::string from_program;  // written, not taken by the line yet
};

// The end that a line has under this path; nullptr when no line has.
LineEnd* line_end(const std::string& path);

} // namespace machine
