// tl5ins: the installer on an emulated PC.
#include "host/host.hpp"
#include "host/option_error.hpp"
#include "host/options.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        host::HostEnvironment env = host::HostEnvironment::of_process();
        host::Host h(host::parse_options(argc, argv, env));
        return h.run();
    } catch (const host::HelpRequested& help) {
        std::fputs(help.text.c_str(), stdout);
        return 0;
    } catch (const host::OptionError& e) {
        std::fprintf(stderr, "tl5ins: %s\n", e.what());
        return host::EXIT_BAD_OPTIONS;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tl5ins: %s\n", e.what());
        return host::EXIT_INTERNAL_ERROR;
    }
}
