// For dialog tests: the state that start-up leaves for a dialog, a machine
// with a hard disk and an empty floppy drive, and the settings a dialog wrote
// handed back to the parent as "name=value" lines.
#pragma once

#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "machine/drives.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/fork_run.hpp"
#include "support/run_result.hpp"
#include "support/temp_dir.hpp"

#include <map>
#include <sstream>
#include <string>

namespace dialogtest {

// DOS or OS/2, colour or mono; C: on dir/"drive-c", A: an empty floppy drive,
// started on A:.
inline machine::MachineConfig machine_config(const tl5test::TempDir& dir, bool os2,
                                             bool mono = false) {
    machine::MachineConfig cfg;
    cfg.os2 = os2;
    cfg.monochrome = mono;
    cfg.drives.push_back(machine::removable_drive('A', {}, -1));
    cfg.drives.push_back(machine::fixed_drive('C', dir.mkdir("drive-c")));
    cfg.start_drive = 'A';
    return cfg;
}

// In the child: what start-up finds and sets before the first dialog.
inline void start_dialogs() {
    const machine::Machine& m = platform::current_machine();
    settings.protected_mode = m.config.os2;
    settings.monochrome = m.config.monochrome ? 1 : 0;
    const char drive[3] = {m.drives.current_drive(), ':', '\0'};
    set_field(settings.source_drive, drive);
    settings.high_capacity_disks = 1;
    catalogue_count = CATALOGUE_SIZE;
    VioGetCurType(&cursor_shapes.normal, 0);
    cursor_shapes.hidden = cursor_shapes.normal;
    cursor_shapes.hidden.attr = 0xFFFF;
    cursor_shapes.block = VIOCURSORINFO{0, 13, 0, 0};
    VioSetCurType(&cursor_shapes.hidden, 0);
    draw_title_frame();
}

// In the child: the answers the dialogs store.
inline void report_settings() {
    std::ostringstream s;
    s << "versions=" << settings.versions << "\n"
      << "copy_optional=" << settings.copy_optional << "\n"
      << "target_path=" << settings.target_path << "\n"
      << "floppy_target=" << settings.floppy_target << "\n"
      << "bytes_replaced=" << settings.bytes_replaced << "\n"
      << "bytes_required=" << settings.bytes_required << "\n"
      << "bytes_free=" << settings.bytes_free << "\n"
      << "colour_scheme=" << settings.colour_scheme << "\n";
    tl5test::report(s.str());
}

inline std::map<std::string, std::string> reported(const tl5test::RunResult& r) {
    std::map<std::string, std::string> out;
    std::istringstream in(r.report);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

constexpr const char* THANK_YOU = "\nThank you for using TelvoraLink/5\n";

} // namespace dialogtest
