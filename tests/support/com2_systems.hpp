// Whole runs that take the "Hayes Smartmodem 2400" on COM2, under DOS and
// under OS/2: the keys of the dialogs and the host options of each system.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tl5test {

// Versions, optional files and destination answered with Enter, "Hayes
// Smartmodem 2400", tone dialing, COM2 typed, then the colour scheme.
inline std::string keys_to_com2() {
    constexpr int HAYES_2400 = 19;
    std::string k = "Enter Enter Enter";
    for (int i = 0; i < HAYES_2400; ++i) k += " Down";
    return k + " Enter Enter 'COM2' Enter Enter";
}

struct SystemCase {
    const char* name;
    std::vector<std::string> args;
    std::string keys;
};

// How a case is named in test names and messages.
inline void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << c.name;
}

inline const SystemCase COM2_SYSTEMS[] = {
    {"Dos", {}, keys_to_com2()},
    {"Os2", {"--os", "os2"}, keys_to_com2() + " disk A:2 Enter"},
};

} // namespace tl5test
