#include "host/host.hpp"

#include "driver/driver.hpp"
#include "host/front_end_choice.hpp"
#include "host/option_error.hpp"
#include "platform/process.hpp"

#include <cstdio>
#include <stdexcept>

namespace host {

namespace {

std::unique_ptr<frontend::ScreenLog> open_log(const std::string& path) {
    if (path.empty()) return nullptr;
    try {
        return std::make_unique<frontend::ScreenLog>(path);
    } catch (const std::runtime_error& e) {
        throw OptionError(e.what());
    }
}

} // namespace

Host::Host(HostOptions options)
    : options_(std::move(options)), log_(open_log(options_.screen_log)), machine_(options_.machine),
      frontend_(make_front_end(options_.headless, options_.machine.monochrome, options_.script,
                               log_.get())) {
    machine_.frontend = frontend_.front_end.get();
    platform::bind_machine(&machine_);
}

Host::~Host() {
    machine_.frontend = nullptr;
    platform::bind_machine(nullptr);
}

int Host::run() {
    int status;
    try {
        status = run_system();
    } catch (const machine::HostExit& e) {
        status = e.status;
    }
    status &= 0xFF;
    std::fflush(stdout);
    if (log_) log_->host_end(machine_.screen, machine_.beeps, status);
    if (frontend_.terminal != nullptr) frontend_.terminal->close(machine_.screen);
    return status;
}

int Host::run_system() {
    if (machine_.protected_mode()) return platform::run_program(installer_main);
    return run_dos();
}

// Until the command processor is there, DOS runs start the installer
// directly, as if install.bat had run it.
int Host::run_dos() {
    return platform::run_program(installer_main);
}

} // namespace host
