// Programs that run inside the host process. The web build starts no
// processes: a program file's host command names an entry of a table that
// the web host fills (the stand-in tl5prog among them), and the program runs
// on the host's own stack, as its main would: the folder it is given as its
// current directory, its standard output and error on the machine's console,
// and the keys typed while it runs as its standard input.
#pragma once

namespace machine {

using ProgramMain = int (*)(int argc, char** argv);

// The standard input of the program that runs inside the host now.
class ProgramInput {
  public:
    // A keyboard is attached: the front end is one a person types on.
    static bool attached();
    // The next byte: a key's character code, or 0 and then its scan code;
    // waits for the person to type one, what the program wrote shown first.
    // -1 when no keyboard is attached.
    static int read_byte();
};

} // namespace machine
