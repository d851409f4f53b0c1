// tl5ins for the web page: the host as it runs natively, built to
// WebAssembly. It starts no processes: the programs that install.bat starts
// (tl5prog) come from its table and run inside it.
#include "cli/command_line.hpp"
#include "host/answer_options.hpp"
#include "host/host.hpp"
#include "host/options.hpp"

// tl5prog's main, linked in under this name (tools/standin).
int tl5prog_main(int argc, char** argv);

int main(int argc, char** argv) {
    return cli::run_main("tl5ins", [&] {
        host::HostOptions options =
            host::parse_options(argc, argv, host::HostEnvironment::of_process());
        if (options.check) return host::report_check(options.check_findings);
        options.machine.in_process_programs["tl5prog"] = &tl5prog_main;
        host::Host h(std::move(options));
        return h.run();
    });
}
