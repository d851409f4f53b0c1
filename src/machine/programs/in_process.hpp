// Programs that run inside the host process. The web build starts no
// processes: a program file's host command names an entry of a table that
// the web host fills (the stand-in tl5prog among them), and the program runs
// on the host's own stack, as its main would: the folder it is given as its
// current directory, the machine's COM devices in its environment, its
// standard output and error on the machine's console, and the keys typed
// while it runs (or a script's, at the key waits it announces) as its
// standard input. Its serial lines are the machine's own (line_end.hpp).
#pragma once

namespace machine {

using ProgramMain = int (*)(int argc, char** argv);

// The standard input of the program that runs inside the host now.
class ProgramInput {
  public:
    // A keyboard is attached: a person types on the front end, or its key
    // script has keys left for the program.
    static bool attached();
    // The next byte: a key's character code, or 0 and then its scan code;
    // waits for one to be typed, what the program wrote shown first. -1
    // when no keyboard is attached.
    static int read_byte();
    // A byte is there: read_byte() takes it without waiting.
    static bool ready();
    // Lets up to timeout_ms pass (less when a serial line has something to
    // do): what the program wrote is shown first, then the browser has its
    // thread, the serial lines move their bytes and the front end takes
    // what is typed. A program that waits on its line, or for a key with a
    // time limit, calls it until it has what it waits for.
    static void wait(int timeout_ms);
};

} // namespace machine
