// The drive numbers of the disk calls: 1 is A:, 26 is Z:.
#pragma once

#include "platform/os2.hpp"

namespace platform {

// False for a number that names no drive letter.
inline bool drive_letter(USHORT number, char& letter) {
    if (number < 1 || number > 26) return false;
    letter = static_cast<char>('A' + number - 1);
    return true;
}

} // namespace platform
