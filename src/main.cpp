// tl5ins: the installer on an emulated PC.
#include "cli/command_line.hpp"
#include "cli/printable.hpp"
#include "host/answer_options.hpp"
#include "host/host.hpp"
#include "host/options.hpp"

int main(int argc, char** argv) {
    return cli::run_main("tl5ins", [&] {
        host::HostOptions options =
            host::parse_options(argc, argv, host::HostEnvironment::of_process());
        if (options.check) return host::report_check(options.check_findings);
        // Before a terminal front end takes the screen.
        for (const std::string& note : options.notes) cli::print_error("tl5ins", note);
        host::Host h(std::move(options));
        return h.run();
    });
}
