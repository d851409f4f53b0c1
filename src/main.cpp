// tl5ins: the installer on an emulated PC.
#include "cli/command_line.hpp"
#include "host/host.hpp"
#include "host/options.hpp"

int main(int argc, char** argv) {
    return cli::run_main("tl5ins", [&] {
        host::Host h(host::parse_options(argc, argv, host::HostEnvironment::of_process()));
        return h.run();
    });
}
