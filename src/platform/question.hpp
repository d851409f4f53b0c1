// The one call of this layer that no system of the time had: the program
// names the question its next key reads answer (a chooser, a field, a disk
// prompt), so that the host can log the name and answer by it. The name
// holds until the next one, or the program's end.
#pragma once

void name_question(const char* name);
