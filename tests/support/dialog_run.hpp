// Dialogs run alone in a forked child: the machine of the case, the state
// start-up leaves for a dialog, and the settings the dialog wrote, handed
// back to the parent as "name=value" lines.
#pragma once

#include "machine/config.hpp"
#include "support/run_result.hpp"
#include "support/temp_dir.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace tl5test {

// The machine of a dialog: the system, the display and the serial hardware.
struct DialogHardware {
    bool os2 = false;
    bool mono = false;
    std::set<int> com{1, 2};
    std::set<int> busy{};
    bool micro_channel = false;
    bool z404 = false;
    std::set<std::string> failing{}; // platform calls that fail
};

// Without drives.
machine::MachineConfig dialog_machine(const DialogHardware& hw);
// With C: on dir/"drive-c" and A: an empty floppy drive, started on A:.
machine::MachineConfig dialog_machine(const TempDir& dir, const DialogHardware& hw);

// In the child: what start-up finds and sets before the first dialog (the
// system, the display, the source drive, the disk set, the cursor shapes)
// and the title frame.
void start_dialogs();

// In the child: every answer the dialogs store, for the parent.
void report_settings();
// In the parent: the reported settings by name; empty when none were reported.
std::map<std::string, std::string> reported(const RunResult& r);

// Runs dialog in a child on the hardware's machine (without drives):
// settings.protected_mode follows it and the cursor shapes are captured;
// prepare may set more fields first; the settings are reported when the
// dialog returns.
struct DialogOutcome {
    RunResult run;
    std::map<std::string, std::string> settings; // empty when the dialog did not return
};
DialogOutcome run_dialog(const DialogHardware& hw, const std::string& keys,
                         const std::function<void()>& dialog,
                         const std::function<void()>& prepare = {});

// The closing text of a user stop.
constexpr const char* THANK_YOU = "\nThank you for using TelvoraLink/5\n\n";

} // namespace tl5test
