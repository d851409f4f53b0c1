// Disk prompts, and the tests by which each disk is recognised.
#include "engine/disk_prompt.hpp"

#include "console/screen.hpp"
#include "destination/disk_space.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_handles.hpp"

#include <cstdio>
#include <cstring>

const char DISTRIBUTION_DISK_PROMPT[] =
    "Put the disk labeled TelvoraLink/5 Program Disk #%d into drive %c%c and";
const char DESTINATION_DISK_PROMPT[] =
    "Put the formatted destination disk into drive %c%c and press ENTER";
bool destination_checked = false;

// Files are opened by bare name: the current directory of the source drive.
static bool file_opens(const char* name) {
    const int handle = rt_open(name, RT_O_RDONLY | RT_O_BINARY);
    if (handle == -1) return false;
    rt_close(handle);
    return true;
}

// An empty or not-ready drive holds no destination disk; without this test
// a later prompt would take it for one and the next file could not be opened.
static bool drive_ready() {
    FSALLOCATE info{};
    const auto drive = static_cast<USHORT>(settings.source_drive[0] - 'A' + 1);
    return DosQFSInfo(drive, 1, reinterpret_cast<BYTE*>(&info), sizeof info) == NO_ERROR;
}

// Each prompt is a question of its own: "disk-2" asks for distribution disk
// 2, "destination-disk" for the destination disk.
static void name_disk_question(char (&name)[20], std::int16_t disk) {
    if (disk == DESTINATION_DISK)
        std::snprintf(name, sizeof name, "destination-disk");
    else
        std::snprintf(name, sizeof name, "disk-%d", disk);
}

void prompt_for_disk(const char* format, std::int16_t disk) {
    char question[20];
    name_disk_question(question, disk);
    for (;;) {
        std::int16_t number = disk;
        clear_work_area();
        if (disk != DESTINATION_DISK) {
            write_at(4, 5, 0, ScreenAttrs::BOX, format, disk, settings.source_drive[0],
                     settings.source_drive[1]);
            write_at(5, 5, 0, ScreenAttrs::BOX, "press ENTER");
            VioSetCurPos(5, 17, 0);
        } else {
            write_at(4, 5, 0, ScreenAttrs::BOX, format, settings.source_drive[0],
                     settings.source_drive[1]);
            VioSetCurPos(5, 78, 0);
        }
        write_at(ESC_HINT_ROW, ESC_HINT_COL, 0, ScreenAttrs::BOX, "%s", ESC_HINT);
        KeyCode key;
        do {
            beep();
            key = read_key(question);
        } while (key != Key::ENTER && key != Key::ESC);
        if (key == Key::ESC) abort_install(AbortReason::USER_STOP);
        cover_esc_hint();
        clear_work_area();
        if (settings.high_capacity_disks && disk != DESTINATION_DISK)
            number = static_cast<std::int16_t>(disk + 1);
        if (is_expected_disk(number)) return;
    }
}

bool is_expected_disk(std::int16_t number) {
    if (number >= 1 && number <= 4) return file_opens(disk_markers[number]);
    if (number != DESTINATION_DISK || !drive_ready()) return false;
    if (!destination_checked) {
        if (!accept_destination_disk()) return false;
        destination_checked = true;
        return true;
    }
    // The first distribution disk carries both batch files; a destination
    // disk only ever gets the one of the running system.
    return !file_opens(settings.protected_mode ? "install.bat" : "install.cmd");
}

bool accept_destination_disk() {
    for (int marker = 1; marker <= 3; ++marker) {
        if (file_opens(disk_markers[marker])) return false;
    }
    check_disk_space();
    if (std::strlen(settings.target_path) <= 3) return true;
    const USHORT rc = DosMkDir(settings.target_path, 0);
    return rc == NO_ERROR || rc == ERROR_ACCESS_DENIED;
}
