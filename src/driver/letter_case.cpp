/*
 * Both string routines fold case through upper_letter, independent of locale.
 */
#include "driver/letter_case.hpp"

char upper_letter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void upper_case(char* text) {
    for (; *text != '\0'; ++text) *text = upper_letter(*text);
}

bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (upper_letter(*a) != upper_letter(*b)) return false;
    // At least one string has ended here, so "ab" and "abc" differ.
    return *a == *b;
}
