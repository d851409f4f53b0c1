/*
 * Checks a chosen device against the running system, the versions to install and, for a "380H"
 * port, the hardware. check_modem_record goes from the strictest outcome to the mildest: end the
 * program, drop the OS/2 version, or send the user back to the list. The notices wait for a key,
 * and Esc ends the installation at each of them.
 */
#include "comms/modem_check.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "platform/bios.hpp"

#include <cstring>

namespace {

constexpr int NOTICE_ROW = 5;
constexpr int NOTICE_COL = 7;
constexpr int PROMPT_ROW = 17;

// The lines are formats with at most one %s, the device's name.
template <int N> void show_notice(const char* const (&lines)[N], const char* name) {
    clear_work_area();
    beep();
    // name goes along with every line; one without %s leaves it unused.
    for (int i = 0; i < N; ++i)
        write_at(NOTICE_ROW + i, NOTICE_COL, 0, ScreenAttrs::BOX, lines[i], name);
}

[[noreturn]] void refuse_under_os2(const char* name) {
    static const char* const lines[] = {
        "You cannot install TelvoraLink/5 under OS/2 when selecting the",
        "%s as a device name.  To use",
        "TelvoraLink/5 with this device, please reboot your computer",
        "under DOS and run the install program again.",
    };
    show_notice(lines, name);
    write_at(PROMPT_ROW, 26, 0, ScreenAttrs::BRIGHT, "Press any key to continue. ");
    // The key's value is dropped, since the program ends whichever it is.
    read_key("device-refused");
    abort_install(AbortReason::USER_STOP);
}

void lower_to_dos_version(const char* name) {
    static const char* const lines[] = {
        "You cannot install the OS/2 version of TelvoraLink/5 when selecting",
        "the %s as a device name.",
        "Only the DOS version of TelvoraLink/5 contains support for this",
        "device.  Only the DOS version will be installed at this time.",
    };
    show_notice(lines, name);
    write_at(PROMPT_ROW, 26, 0, ScreenAttrs::BRIGHT, "Press any key to continue. ");
    // Esc leaves before versions is changed.
    if (read_key("dos-version-only") == Key::ESC) abort_install(AbortReason::USER_STOP);
    settings.versions = DosOnly;
}

void report_not_found(const char* name) {
    static const char* const lines[] = {
        "The %s was not found at the",
        "expected port location.  Please select a different modem name",
        "or press ESC to quit the installation process.",
    };
    show_notice(lines, name);
    write_at(PROMPT_ROW, 15, 0, ScreenAttrs::BRIGHT,
             "Press any key to select a different modem name.");
    if (read_key("device-not-found") == Key::ESC) abort_install(AbortReason::USER_STOP);
}

} // namespace

bool probe_port_380h() {
    Regs regs;
    regs.ax = 0x0F00;
    // Cleared so that a non-zero ES or BX afterwards can only come from the call.
    regs.bx = 0;
    regs.es = 0;
    int86x(0x14, regs);
    // If nothing serves the call and AH is still 0Fh, its low three bits are 7, which counts as no
    // device.
    return (reg_hi(regs.ax) & 0x07) == 0 && (regs.es != 0 || regs.bx != 0);
}

bool check_modem_record(const ModemRecord& record) {
    if (record.device_class == AnyVersion) return true;
    if (record.device_class == DosSystemOnly && settings.protected_mode)
        refuse_under_os2(record.name);
    // Reached by DosVersionOnly, and by DosSystemOnly when protected_mode is off.
    if (settings.versions == Both) lower_to_dos_version(record.name);
    if (std::strcmp(record.port_text, "380H") != 0) return true;
    // The probe is a real-mode BIOS service; OS/2 offers nothing to ask.
    if (settings.protected_mode) return true;
    if (probe_port_380h()) return true;
    report_not_found(record.name);
    return false;
}

bool check_modem_choice(int index) {
    // index has to lie in 0 to MODEM_COUNT - 1, a range that the list's selection keeps to.
    return check_modem_record(modem_catalogue[index]);
}
