// Choice widgets: the two-row chooser, the Yes/No question and the list marker.
#pragma once

#include "console/screen.hpp"

#include <cstdint>

enum YesNoMode : std::uint16_t { StoreVersions = 1, StoreOptional = 2, ConfirmOrQuit = 4 };

// Draws the Yes/No chooser at (top_row, box_column), runs it and acts on
// the answer by mode. Esc, and "No" with ConfirmOrQuit, end the installation.
void ask_yes_no(int top_row, int box_column, YesNoMode mode, bool start_on_no,
                const char* question);

// The two-row chooser pattern: two answer rows, a marker column, two letter
// keys acting as Up and Down, a cell where the cursor is parked before every
// key. Returns 0 for the top row and 1 for the bottom row on Enter; Esc ends
// the installation with code 0. Draws only the marker; the caller draws the rest.
struct TwoRowChooser {
    int top_row;
    int bottom_row;
    int marker_column;
    KeyCode up_letter;
    KeyCode down_letter;
    bool start_on_bottom;
    int park_row;
    int park_column;
    const char* question; // the name its keys answer
};
int run_two_row_chooser(const TwoRowChooser& chooser);

// The row on which the list marker was last drawn; its owner sets it to the
// list's first row before the first call.
extern std::int16_t marked_row;
// Erases the marker at (marked_row, Column) and draws it at (row, Column).
// Instances: column 22 (modem list) and column 36 (baud rates).
template <int Column> void move_list_marker(std::int16_t row);
extern template void move_list_marker<22>(std::int16_t row);
extern template void move_list_marker<36>(std::int16_t row);
