/*
 * Builds a machine from a short hardware description, runs one dialog on it in a forked child and
 * brings the settings it wrote back to the parent. The two processes do not share memory after the
 * fork, so the child writes its global settings as "name=value" lines into the run's report and
 * the parent parses them into a map. A name added on the writing side reaches the parent without a
 * change to the parser.
 */
#include "support/dialog_run.hpp"

#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "driver/startup.hpp"
#include "engine/catalogue.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "support/fork_run.hpp"

#include <sstream>

namespace tl5test {

machine::MachineConfig dialog_machine(const DialogHardware& hw) {
    machine::MachineConfig cfg;
    cfg.os2 = hw.os2;
    cfg.monochrome = hw.mono;
    cfg.com_ports = hw.com;
    cfg.busy_com_ports = hw.busy;
    cfg.micro_channel = hw.micro_channel;
    cfg.z404 = hw.z404;
    cfg.failing_calls = hw.failing;
    return cfg;
}

machine::MachineConfig dialog_machine(const TempDir& dir, const DialogHardware& hw) {
    machine::MachineConfig cfg = dialog_machine(hw);
    cfg.drives.push_back(machine::removable_drive('A', {}, -1));
    cfg.drives.push_back(machine::fixed_drive('C', dir.mkdir("drive-c")));
    cfg.start_drive = 'A';
    return cfg;
}

void start_dialogs() {
    // Needs a machine already bound to the process, as the child of run_forked has by the time it
    // calls its program.
    const machine::Machine& m = platform::current_machine();
    settings.protected_mode = m.config.os2;
    settings.monochrome = m.config.monochrome ? 1 : 0;
    const char drive[3] = {m.drives.current_drive(), ':', '\0'};
    set_field(settings.source_drive, drive);
    settings.high_capacity_disks = 1;
    catalogue_count = CATALOGUE_SIZE;
    capture_cursor_shapes();
    draw_title_frame();
}

void report_settings() {
    // A dial_method of 0 is written as an empty value, since the character itself would put a zero
    // byte into the report.
    std::ostringstream s;
    s << "versions=" << settings.versions << "\n"
      << "copy_optional=" << settings.copy_optional << "\n"
      << "target_path=" << settings.target_path << "\n"
      << "floppy_target=" << settings.floppy_target << "\n"
      << "bytes_replaced=" << settings.bytes_replaced << "\n"
      << "bytes_required=" << settings.bytes_required << "\n"
      << "bytes_free=" << settings.bytes_free << "\n"
      << "colour_scheme=" << settings.colour_scheme << "\n"
      << "modem_name=" << settings.modem_name << "\n"
      << "baud_rate=" << settings.baud_rate << "\n"
      << "dial_method="
      << (settings.dial_method == 0 ? std::string() : std::string(1, settings.dial_method)) << "\n"
      << "modem_notice=" << settings.modem_notice << "\n"
      << "port_name=" << settings.port_name << "\n"
      << "port_number=" << settings.port_number << "\n";
    report(s.str());
}

std::map<std::string, std::string> reported(const RunResult& r) {
    std::map<std::string, std::string> out;
    std::istringstream in(r.report);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first '=' separates, so a value may contain more of them: "target_path=C:\A=B"
        // gives the value "C:\A=B". Lines without one are skipped.
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

DialogOutcome run_dialog(const DialogHardware& hw, const std::string& keys,
                         const std::function<void()>& dialog,
                         const std::function<void()>& prepare) {
    DialogOutcome o;
    // The lambda runs in the child, on its copy of the captured variables. prepare comes after the
    // defaults so that it can override them, and the report comes last: a dialog that ends the
    // program never reaches it.
    o.run = run_forked(dialog_machine(hw), keys, [&] {
        settings.protected_mode = hw.os2;
        capture_cursor_shapes();
        if (prepare) prepare();
        dialog();
        report_settings();
        return 0;
    });
    o.settings = reported(o.run);
    return o;
}

} // namespace tl5test
