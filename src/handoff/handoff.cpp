/*
 * Leaves the settings behind and passes control on, by a route that depends on the mode. The files
 * are written first, then the target directory is made current, because tl5os2.exe is started by
 * bare name. In real mode the batch file takes the place of that start, and the cursor shape is
 * restored before the exit.
 */
#include "handoff/handoff.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "handoff/handoff_files.hpp"
#include "platform/bios.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_misc.hpp"

#include <cstdio>
#include <cstring>

namespace {

constexpr int ARGUMENT_BLOCK = 100;
constexpr SHORT FAIL_NAME_SIZE = 128;
constexpr char FIELD_END = '\x01'; // becomes NUL once the block is formatted

void make_target_current() {
    // DosSelectDisk counts from 1 for A, so an upper-case letter is needed: C gives 3.
    const auto drive = static_cast<USHORT>(settings.target_path[0] - 'A' + 1);
    if (DosSelectDisk(drive) != NO_ERROR) {
        set_error_subject("disk");
        abort_install(AbortReason::SELECT_DISK);
    }
    // "D:" and "D:\" keep that drive's current directory.
    if (std::strlen(settings.target_path) > 3) {
        const char* dir = settings.target_path + 2;
        if (DosChDir(dir, 0) != NO_ERROR) {
            set_error_subject(dir);
            abort_install(AbortReason::CHANGE_DIR);
        }
    }
}

USHORT start_os2_program() {
    char args[ARGUMENT_BLOCK] = {};
    // The block is the program name, a NUL, the arguments and two closing NULs.
    std::snprintf(args, sizeof args, "tl5os2.exe%c\"setport %s\"%c%c", FIELD_END,
                  settings.port_name, FIELD_END, FIELD_END);
    for (char& c : args)
        if (c == FIELD_END) c = '\0';
    char program[ARGUMENT_BLOCK];
    // Read as a string, the copy stops at its first NUL and so names just the program.
    std::memcpy(program, args, sizeof program);

    VioSetCurType(&cursor_shapes.normal, 0);
    char fail_name[FAIL_NAME_SIZE];
    RESULTCODES results{};
    return DosExecPgm(fail_name, FAIL_NAME_SIZE, EXEC_SYNC, args, nullptr, &results, program);
}

} // namespace

int hand_off() {
    clear_work_area();
    write_at(12, 28, 1, ScreenAttrs::BRIGHT, "One moment please.....");
    write_settings_file();
    if (settings.modem_notice) write_modem_notice();
    make_target_current();
    if (settings.protected_mode) return start_os2_program();

    write_batch_file();
    Regs regs;
    regs.ax = 0x0100;
    regs.cx = cursor_shapes.bios_shape;
    int86x(0x10, regs);
    rt_exit(0);
}
