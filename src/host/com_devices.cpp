#include "host/com_devices.hpp"

#include "host/option_error.hpp"
#include "host/option_values.hpp"
#include "machine/serial/host_serial_device.hpp"

namespace host {

std::map<int, std::string> parse_com_devices(const std::vector<std::string>& args,
                                             const std::set<int>& busy_ports) {
    std::map<int, std::string> devices;
    for (const std::string& arg : args) {
        const std::string shown = "--com-device " + arg;
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq + 1 == arg.size())
            throw OptionError(shown + ": expected COMn=PATH");
        const int n = parse_com_name(std::string_view(arg).substr(0, eq), "--com-device");
        const std::string path = arg.substr(eq + 1);
        if (devices.count(n) != 0)
            throw OptionError(shown + ": COM" + std::to_string(n) + " has a device already");
        // Whether it is in use is the device's to say, not the option's.
        if (busy_ports.count(n) != 0)
            throw OptionError(shown + ": COM" + std::to_string(n) + " is also given in --com-busy");
        if (const std::string problem = machine::check_host_serial_device(path); !problem.empty())
            throw OptionError(shown + ": " + problem);
        devices[n] = path;
    }
    return devices;
}

} // namespace host
