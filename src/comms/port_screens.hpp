// The screens of the port entry: the prompt with its help table, and the
// explanation shown after a rejected port.
#pragma once

// Draws the prompt, the input box and the help table (the work area is clear).
void show_port_help();
// Explains why text may be invalid and offers to quit or type a new name;
// returns only for "Enter a new name".
void show_invalid_port(const char* text);
