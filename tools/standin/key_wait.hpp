// The stand-in's "press any key": a key from a terminal, or from the keyboard
// of the emulated machine, which hands keys to the programs it starts through
// a pipe. A headless machine gives no keyboard (standard input /dev/null):
// then there is nothing to wait for.
#pragma once

namespace standin {

// Standard input is a terminal or the machine's key pipe.
bool keyboard_attached();

// Reads one key (a terminal without echo and line buffering); returns at the
// end of the input too.
void wait_for_key();

} // namespace standin
