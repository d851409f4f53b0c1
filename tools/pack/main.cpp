// tl5pack: LZW packing and unpacking of one file, and distribution disk sets.
#include "cli/command_line.hpp"
#include "commands.hpp"

int main(int argc, char** argv) {
    return cli::run_main("tl5pack", [&] { return tl5pack::run_command(argc, argv); });
}
