// Forked runs of the communications dialogs on a bare headless machine with
// the serial hardware of the case, and the settings they leave behind.
#pragma once

#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "machine/config.hpp"
#include "support/fork_run.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace comms_test {

struct Hardware {
    bool os2 = false;
    std::set<int> com{1, 2};
    std::set<int> busy{};
    bool micro_channel = false;
    bool z404 = false;
};

inline machine::MachineConfig config_for(const Hardware& hw) {
    machine::MachineConfig cfg;
    cfg.os2 = hw.os2;
    cfg.com_ports = hw.com;
    cfg.busy_com_ports = hw.busy;
    cfg.micro_channel = hw.micro_channel;
    cfg.z404 = hw.z404;
    return cfg;
}

// The settings fields that the communications setup writes, as name=value lines.
inline std::string settings_dump() {
    std::string out;
    auto add = [&out](const char* name, const std::string& value) {
        out += name;
        out += '=';
        out += value;
        out += '\n';
    };
    add("modem_name", settings.modem_name);
    add("baud_rate", std::to_string(settings.baud_rate));
    add("dial_method", settings.dial_method == 0 ? "" : std::string(1, settings.dial_method));
    add("modem_notice", std::to_string(settings.modem_notice));
    add("port_name", settings.port_name);
    add("port_number", std::to_string(settings.port_number));
    add("versions", std::to_string(settings.versions));
    return out;
}

inline std::map<std::string, std::string> parse_dump(const std::string& report) {
    std::map<std::string, std::string> fields;
    std::size_t pos = 0;
    while (pos < report.size()) {
        const std::size_t end = report.find('\n', pos);
        const std::string line = report.substr(pos, end - pos);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return fields;
}

struct Outcome {
    tl5test::RunResult run;
    std::map<std::string, std::string> settings; // empty when the dialog did not return
};

// Runs dialog in a child: settings.protected_mode follows the hardware,
// prepare may set more fields first; the settings are dumped when it returns.
inline Outcome run_dialog(const Hardware& hw, const std::string& keys,
                          const std::function<void()>& dialog,
                          const std::function<void()>& prepare = {}) {
    Outcome o;
    o.run = tl5test::run_forked(config_for(hw), keys, [&] {
        settings.protected_mode = hw.os2;
        // The shapes start-up captures: the dialogs hide and show the cursor.
        VioGetCurType(&cursor_shapes.normal, 0);
        cursor_shapes.hidden = cursor_shapes.normal;
        cursor_shapes.hidden.attr = 0xFFFF;
        cursor_shapes.block = VIOCURSORINFO{0, 13, 0, 0};
        if (prepare) prepare();
        dialog();
        tl5test::report(settings_dump());
        return 0;
    });
    o.settings = parse_dump(o.run.report);
    return o;
}

constexpr const char* THANK_YOU = "\nThank you for using TelvoraLink/5\n\n";

} // namespace comms_test
