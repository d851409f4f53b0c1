// The baud rate chooser, for records that leave the rate open.
#pragma once

#include <cstdint>

constexpr int BAUD_COUNT = 16;
extern const std::int32_t baud_table[BAUD_COUNT];

// Stores the chosen rate in baud_rate; Esc ends the installation.
void choose_baud();
