/*
 * Warns before an earlier installation is overwritten and measures what would be replaced. The
 * presence of TL5.cfg in the target directory decides: without it nothing is drawn, asked or
 * counted. Otherwise the sizes of the catalogue's files found there are added to
 * settings.bytes_replaced before the question is put. target_path must be set beforehand.
 */
#include "console/choosers.hpp"
#include "console/screen.hpp"
#include "destination/destination.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_handles.hpp"
#include "platform/rtl_streams.hpp"

#include <cstdio>
#include <cstring>

namespace {

// target_path, a backslash unless it ends in one, and name.
void target_file(char (&out)[40], const char* name) {
    const std::size_t len = std::strlen(settings.target_path);
    const bool has_slash = len > 0 && settings.target_path[len - 1] == '\\';
    // At most 19 characters of path, a backslash, 12 of name and the terminator make 33 of the 40
    // bytes.
    std::snprintf(out, sizeof out, "%s%s%s", settings.target_path, has_slash ? "" : "\\", name);
}

bool file_exists(const char* path) {
    RtFile* f = rt_fopen(path, "r");
    if (f == nullptr) return false;
    rt_fclose(f);
    return true;
}

// An absent file and a failed size query both count as 0 bytes, so neither changes the total.
std::uint32_t size_if_present(const char* path) {
    const int handle = rt_open(path, RT_O_RDONLY | RT_O_BINARY);
    if (handle < 0) return 0;
    FILESTATUS status{};
    const USHORT rc = DosQFileInfo(static_cast<HFILE>(handle), 1, &status, sizeof status);
    rt_close(handle);
    return rc == NO_ERROR ? status.cbFile : 0;
}

} // namespace

void check_previous_installation() {
    char path[40];
    target_file(path, "TL5.cfg");
    if (!file_exists(path)) return;

    VioSetCurType(&cursor_shapes.hidden, 0);
    clear_work_area();
    write_at(4, 5, 0, ScreenAttrs::BOX, "Installing TelvoraLink/5 into %s may destroy the contents",
             settings.target_path);
    write_at(5, 5, 0, ScreenAttrs::BOX, "of existing systems and system settings...");
    // Every catalogue file counts, selected or not: any of them may be overwritten.
    for (int n = 0; n < catalogue_count; ++n) {
        target_file(path, catalogue[n].dest_name);
        settings.bytes_replaced += size_if_present(path);
    }
    write_at(7, 25, 0, ScreenAttrs::BOX, "Do you want to continue?");
    beep();
    ask_yes_no(10, 37, ConfirmOrQuit, true, "overwrite");
}
