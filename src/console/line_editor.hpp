// One-line text entry in place, with insert and overtype modes.
#pragma once

#include <cstdint>

constexpr char FILL_CHAR = '\x07';

// Edits buffer (capacity width, NUL-terminated proposal) at the cursor
// position until Enter; its keys answer the named question. Esc ends the
// installation with code 0.
void edit_line(char* buffer, std::uint16_t width, const char* question);
