// The hand-off to the installed program once every file is in place.
#pragma once

// Protected mode: DosExecPgm's return code. Real mode: ends the program with 0.
int hand_off();
