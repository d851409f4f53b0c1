// tl5pack: LZW packing and unpacking of one file, and distribution disk sets.
#include "commands.hpp"

int main(int argc, char** argv) {
    return tl5pack::run_command(std::vector<std::string>(argv + 1, argv + argc));
}
