// The one record of facts found at start-up and of the user's answers.
#pragma once

#include "platform/os2.hpp"

#include <cstddef>
#include <cstdint>

enum VersionChoice : std::uint16_t { DosOnly = 0, Os2Only = 1, Both = 2 };

struct InstallSettings {
    bool protected_mode = false;
    std::uint16_t monochrome = 0;
    char source_drive[3] = {};
    std::uint16_t low_capacity_disks = 0;
    std::uint16_t high_capacity_disks = 0;
    FILESTATUS file_stamp = {};
    VersionChoice versions = DosOnly;
    std::uint16_t copy_optional = 0;
    char target_path[20] = {};
    std::uint16_t floppy_target = 0;
    std::uint32_t bytes_replaced = 0;
    std::uint32_t bytes_required = 0;
    std::uint32_t bytes_free = 0;
    char port_name[16] = {};
    std::int16_t port_number = 0;
    char modem_name[40] = {};
    std::uint16_t modem_notice = 0;
    std::int32_t baud_rate = 0;
    char dial_method = 0;
    char colour_scheme[36] = {};
    char error_subject[30] = {};
};

extern InstallSettings settings;

// Stores text into a fixed field, cut to the field's capacity less one.
void set_field(char* field, std::size_t capacity, const char* text);
template <std::size_t N> void set_field(char (&field)[N], const char* text) {
    set_field(field, N, text);
}
// error_subject keeps the last 29 characters of a longer text, so that the
// file name of a long path stays readable.
void set_error_subject(const char* text);
