#include "machine/programs/program_environment.hpp"

#include "machine/serial/host_serial_device.hpp"

#include <cstring>

namespace machine {

namespace {

// TL5_COMn_DEVICE for any n, whether or not this machine has COMn.
bool names_a_device(const char* entry) {
    constexpr const char PREFIX[] = "TL5_COM";
    constexpr const char SUFFIX[] = "_DEVICE=";
    if (std::strncmp(entry, PREFIX, sizeof PREFIX - 1) != 0) return false;
    const char* p = entry + sizeof PREFIX - 1;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    return std::strncmp(p, SUFFIX, sizeof SUFFIX - 1) == 0;
}

} // namespace

std::vector<std::string> program_environment(const char* const* parent,
                                             const std::map<int, std::string>& com_devices) {
    std::vector<std::string> env;
    for (const char* const* e = parent; e != nullptr && *e != nullptr; ++e)
        if (!names_a_device(*e)) env.emplace_back(*e);
    for (const auto& [n, path] : com_devices) env.push_back(com_device_variable(n) + "=" + path);
    return env;
}

} // namespace machine
