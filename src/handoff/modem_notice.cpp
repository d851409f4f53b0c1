#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "handoff/handoff_files.hpp"
#include "platform/rtl_streams.hpp"

// Under OS/2 the installed program finds the notice in the root of the
// distribution drive; under DOS the rewritten batch file shows it from the
// target directory.
void write_modem_notice() {
    char path[64];
    if (settings.protected_mode)
        source_root_file_name(path, sizeof path, NOTICE_FILE);
    else
        target_file_name(path, sizeof path, NOTICE_FILE);
    RtFile* f = rt_fopen(path, "w+");
    if (f == nullptr) {
        set_error_subject(path);
        abort_install(AbortReason::MODEM_NOTICE);
    }
    rt_fprintf(f, "\n");
    rt_fprintf(f, "Please refer to Appendix A of your TelvoraLink/5 documentation\n");
    rt_fprintf(f, "for specific information on your %s\n", settings.modem_name);
    // A full or failing disk must not pass for a written file.
    if (rt_fclose(f) != 0) {
        set_error_subject(path);
        abort_install(AbortReason::MODEM_NOTICE);
    }
}
