/*
 * Writes the chosen settings to a text file in the target directory, one value per line and
 * without labels, so that position alone tells a reader which value is which. A failed open or
 * close reports the path and goes to abort_install.
 */
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "handoff/handoff_files.hpp"
#include "platform/rtl_streams.hpp"

void write_settings_file() {
    char path[64];
    target_file_name(path, sizeof path, SETTINGS_FILE);
    RtFile* f = rt_fopen(path, "w+");
    if (f == nullptr) {
        set_error_subject(path);
        abort_install(AbortReason::SETTINGS_FILE);
    }
    rt_fprintf(f, "%s\n", settings.port_name);
    rt_fprintf(f, "%d\n", settings.port_number);
    rt_fprintf(f, "%s\n", settings.modem_name);
    rt_fprintf(f, "%ld\n", static_cast<long>(settings.baud_rate));
    rt_fprintf(f, "%c\n", settings.dial_method);
    rt_fprintf(f, "F\n");
    rt_fprintf(f, "%s\n", settings.colour_scheme);
    // A full or failing disk must not pass for a written file.
    if (rt_fclose(f) != 0) {
        set_error_subject(path);
        abort_install(AbortReason::SETTINGS_FILE);
    }
}
