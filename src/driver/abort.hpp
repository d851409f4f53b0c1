// The one early end of the installer.
#pragma once

#include <cstdint>

// Restores the screen, prints the closing line for the reason code and ends
// the program with status 255. Codes 0-7: the user stopped; 119: too little
// space; anything else: an error naming settings.error_subject.
[[noreturn]] void abort_install(std::int16_t code);
