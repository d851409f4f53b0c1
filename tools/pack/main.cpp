// tl5pack: LZW packing and unpacking of one file, and distribution disk sets.
#include "cli/command_line.hpp"
#include "commands.hpp"
#include "pack/tool_machine.hpp"

int main(int argc, char** argv) {
    const tl5pack::ToolMachine machine;
    return cli::run_main("tl5pack", [&] { return tl5pack::run_command(argc, argv); });
}
