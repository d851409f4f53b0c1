/*
 * Finds out what machine, display and source disk the program runs on, records the facts in
 * settings and reserves long-lived memory. The machine mode is probed first because the cursor
 * capture and the pool limit branch on it; the source drive comes before the file stamp, whose
 * path begins with that drive. Steps that cannot go on without a result end in fail, which does
 * not return.
 */
#include "driver/startup.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "engine/lzw.hpp"
#include "engine/pool.hpp"
#include "engine/writer.hpp"
#include "platform/bios.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_handles.hpp"
#include "platform/rtl_misc.hpp"

#include <cctype>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* subject, std::int16_t code) {
    set_error_subject(subject);
    abort_install(code);
}

void probe_machine_mode() {
    BYTE mode = MODE_REAL;
    if (DosGetMachineMode(&mode) != NO_ERROR) fail("system", AbortReason::START_UP);
    settings.protected_mode = mode == MODE_PROTECTED;
}

void probe_display() {
    VIOCONFIGINFO config{};
    config.cb = sizeof config;
    const USHORT rc = VioGetConfig(0, &config, 0);
    // A failed query counts as monochrome instead of ending the installation.
    settings.monochrome = (rc != NO_ERROR || config.display == 0) ? 1 : 0;
}

void probe_source_drive() {
    USHORT drive = 0;
    ULONG drive_map = 0;
    if (DosQCurDisk(&drive, &drive_map) != NO_ERROR) fail("disk", AbortReason::START_UP);
    // Drives count from 1, so 1 gives 'A' and 3 gives 'C'.
    settings.source_drive[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>('A' - 1 + drive)));
    settings.source_drive[1] = ':';
    settings.source_drive[2] = '\0';

    FSALLOCATE info{};
    if (DosQFSInfo(drive, 1, reinterpret_cast<BYTE*>(&info), sizeof info) != NO_ERROR)
        fail("disk", AbortReason::START_UP);
    // With 512-byte sectors, 2 per unit and 354 units this is 362,496 bytes, which counts as low
    // capacity.
    const std::uint32_t capacity = static_cast<std::uint32_t>(info.cbSector) *
                                   static_cast<std::uint32_t>(info.cUnit) *
                                   static_cast<std::uint32_t>(info.cSectorUnit);
    settings.low_capacity_disks = capacity <= 400000 ? 1 : 0;
    settings.high_capacity_disks = settings.low_capacity_disks ? 0 : 1;
}

void take_file_stamp() {
    char path[16];
    std::strcpy(path, settings.source_drive);
    // No backslash follows the colon, so the file is sought in the drive's current directory.
    std::strcat(path, "tl5.mdm");
    const int handle = rt_open(path, RT_O_RDONLY | RT_O_BINARY);
    if (handle == -1) fail(path, AbortReason::MODEM_FILE_OPEN);
    if (DosQFileInfo(static_cast<HFILE>(handle), 1, &settings.file_stamp,
                     sizeof settings.file_stamp) != NO_ERROR) {
        // The handle must be closed first, since fail does not return.
        rt_close(handle);
        fail(path, AbortReason::MODEM_FILE_INFO);
    }
    rt_close(handle);
}

std::uint32_t free_dos_memory() {
    Regs regs;
    regs.ax = 0x4800;
    // Asking for 0xFFF0 paragraphs, just under 1 MB, is more than real-mode DOS can grant; the
    // failing call leaves the size of the largest free block in BX, in 16-byte paragraphs.
    regs.bx = 0xFFF0;
    int86x(0x21, regs);
    return static_cast<std::uint32_t>(regs.bx) * 16;
}

} // namespace

void capture_cursor_shapes() {
    if (!settings.protected_mode) {
        Regs regs;
        regs.ax = 0x0300;
        int86x(0x10, regs);
        cursor_shapes.bios_shape = regs.cx;
    }
    VioGetCurType(&cursor_shapes.normal, 0);
    cursor_shapes.hidden = cursor_shapes.normal;
    cursor_shapes.hidden.attr = 0xFFFF;
    cursor_shapes.block = VIOCURSORINFO{0, 13, 0, 0};
    VioSetCurType(&cursor_shapes.hidden, 0);
}

void show_splash() {
    clear_screen();
    write_at(11, 25, 0, ScreenAttrs::BRIGHT, "TelvoraLink/5 Installation");
    write_at(13, 27, 0, ScreenAttrs::BRIGHT, "one moment please...");
    wait_seconds(5);
}

std::uint32_t pool_memory_limit() {
    if (settings.protected_mode) return 10UL * CHUNK_SIZE;
    const std::uint32_t free = free_dos_memory();
    // The comparison keeps the unsigned subtraction from wrapping: 15,000 free gives 0, 300,000
    // gives 280,000.
    return free > 20000 ? free - 20000 : 0;
}

void start_up() {
    probe_machine_mode();
    capture_cursor_shapes();
    probe_display();
    show_splash();
    catalogue_count = CATALOGUE_SIZE;
    if (lzw_reserve_table() == 0) fail("memory", AbortReason::START_UP);
    rt_ignore_break();
    probe_source_drive();
    take_file_stamp();
    output_buffer = static_cast<char*>(rt_farmalloc(OUTPUT_BUFFER_SIZE));
    if (output_buffer == nullptr) fail("memory", AbortReason::START_UP);
    // The limit is worked out after the decoder's table and the output buffer have been reserved.
    allocate_pool(pool_memory_limit());
    // Without a single chunk nothing could pass through to the destination.
    if (pool.last_slot < 0) fail("memory", AbortReason::START_UP);
    clear_screen();
    VioSetCurPos(1, 1, 0);
}
