// Letter case of names and entries: only a-z change.
#pragma once

char upper_letter(char c);
// Upper-cases text in place.
void upper_case(char* text);
// File names compared without regard to case.
bool same_name(const char* a, const char* b);
