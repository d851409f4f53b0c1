#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "handoff/handoff_files.hpp"
#include "platform/rtl_streams.hpp"

#include <cstdio>

// The first three lines must match the distribution's install.bat byte for
// byte: the command processor reads on at the offset just after "tl5ins",
// which must fall on line 4 of this file.
void write_batch_file() {
    char setup_line[48];
    std::snprintf(setup_line, sizeof setup_line, "tl5dos \"setport %s\"", settings.port_name);
    const char* const lines[] = {
        "echo off",
        "IF NOT EXIST install.bat GOTO err",
        "tl5ins",
        "IF ERRORLEVEL 1 GOTO END",
        setup_line,
        "IF EXIST tl5mdm.msg type tl5mdm.msg",
        "IF EXIST tl5mdm.msg del  tl5mdm.msg",
        "GOTO end",
        ":err",
        "cls",
        "echo Please log onto the drive that contains the TelvoraLink/5 Program",
        "echo Disk and then type INSTALL.",
        ":end",
    };
    char path[16];
    source_root_file_name(path, sizeof path, BATCH_FILE);
    RtFile* f = rt_fopen(path, "w");
    if (f == nullptr) {
        // A write-protected distribution disk: no port set-up can follow.
        set_error_subject(path);
        abort_install(AbortReason::BATCH_FILE);
    }
    for (const char* line : lines) rt_fprintf(f, "%s\n", line);
    // A full or failing disk must not pass for a written file.
    if (rt_fclose(f) != 0) {
        set_error_subject(path);
        abort_install(AbortReason::BATCH_FILE);
    }
}
