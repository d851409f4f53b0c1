/*
 * Holds the shared settings record and copies text into its fixed fields, ending it with a null
 * whenever capacity is nonzero.
 */
#include "driver/settings.hpp"

#include <cstring>

InstallSettings settings;

void set_field(char* field, std::size_t capacity, const char* text) {
    if (capacity == 0) return;
    std::size_t n = std::strlen(text);
    if (n > capacity - 1) n = capacity - 1;
    std::memmove(field, text, n);
    field[n] = '\0';
}

void set_error_subject(const char* text) {
    constexpr std::size_t keep = sizeof(settings.error_subject) - 1;
    std::size_t n = std::strlen(text);
    // A 35-character text is stored from text + 6.
    set_field(settings.error_subject, n > keep ? text + (n - keep) : text);
}
