/*
 * Builds a child's environment by dropping inherited device and key-wait variables, then adding
 * this run's own, so that an old value cannot stand beside a new one.
 */
#include "machine/programs/program_environment.hpp"

#include "machine/programs/key_wait_mark.hpp"
#include "machine/serial/host_serial_device.hpp"

#include <cstring>
#include <string_view>

namespace machine {

namespace {

// TL5_COMn_DEVICE for any n, whether or not this machine has COMn.
bool names_a_device(const char* entry) {
    constexpr const char PREFIX[] = "TL5_COM";
    constexpr const char SUFFIX[] = "_DEVICE=";
    if (std::strncmp(entry, PREFIX, sizeof PREFIX - 1) != 0) return false;
    const char* p = entry + sizeof PREFIX - 1;
    // At least one digit is required: TL5_COM12_DEVICE=x is dropped, TL5_COM_DEVICE=x is kept.
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    return std::strncmp(p, SUFFIX, sizeof SUFFIX - 1) == 0;
}

// The host's own key-wait variable says nothing about the run it starts.
bool names_key_waits(const char* entry) {
    const std::string_view e(entry);
    const std::string_view name(KEY_WAITS_VARIABLE);
    // The '=' must follow at once, so a longer variable name with the same beginning is kept.
    return e.size() > name.size() && e.substr(0, name.size()) == name && e[name.size()] == '=';
}

} // namespace

std::vector<std::string> program_environment(const char* const* parent,
                                             const std::map<int, std::string>& com_devices,
                                             bool key_waits) {
    std::vector<std::string> env;
    // A null parent counts as an empty environment.
    for (const char* const* e = parent; e != nullptr && *e != nullptr; ++e)
        if (!names_a_device(*e) && !names_key_waits(*e)) env.emplace_back(*e);
    for (const auto& [n, path] : com_devices) env.push_back(com_device_variable(n) + "=" + path);
    // Without key_waits the variable is absent, rather than set to 0.
    if (key_waits) env.push_back(std::string(KEY_WAITS_VARIABLE) + "=1");
    return env;
}

} // namespace machine
