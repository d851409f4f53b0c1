// Disk prompts and the tests that recognise each disk.
#pragma once

#include <cstdint>

constexpr std::int16_t DESTINATION_DISK = 9;
extern const char DISTRIBUTION_DISK_PROMPT[];
extern const char DESTINATION_DISK_PROMPT[];
extern bool destination_checked;

void prompt_for_disk(const char* format, std::int16_t disk);
bool is_expected_disk(std::int16_t number);
bool accept_destination_disk();
