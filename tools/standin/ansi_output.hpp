// What the stand-in's screens are drawn with: the ANSI sequences of a DOS
// console driver, and code page 437 text as the console or a terminal wants it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin {

enum class Encoding { Cp437, Utf8 };

// SGR for an attribute byte (background << 4 | foreground, 8 bright, 80h blink).
std::string sgr(std::uint8_t attr);

// The cursor to a row and column counted from 0.
std::string move_to(int row, int col);

// Code page 437 text for the console (as it is) or a terminal (UTF-8, with
// the graphic forms of the control codes).
std::string encoded(std::string_view cp437, Encoding encoding);

} // namespace standin
