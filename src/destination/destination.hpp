// The destination directory question.
#pragma once

// The line editor's width for the destination: target_path's 19 characters
// and the NUL.
constexpr int DESTINATION_FIELD_WIDTH = 20;

// Asks for the destination, creates the directory and warns about an earlier
// installation there. Returns only with an accepted entry.
void ask_destination();

// Judges settings.target_path as typed: sets floppy_target, cuts "A:\" on the
// source drive to "A:" and creates the directory. false rejects the entry.
bool accept_destination();

// Warns and asks to continue when target_path holds TL5.cfg, adding the sizes
// of the catalogue's files found there to bytes_replaced.
void check_previous_installation();
