// A small machine for the hand-off: C: with the target directory C:\TL5,
// A: holding a distribution disk with its install.bat, the installed
// programs mapped to the stand-in.
#pragma once

#include "machine/config.hpp"
#include "machine/drives/drives.hpp"
#include "support/temp_dir.hpp"

#include <string>

namespace handoff_test {

// The distribution's install.bat: its first three lines are the ones the
// hand-off writes again.
inline const char DIST_BATCH[] = "echo off\r\n"
                                 "IF NOT EXIST install.bat GOTO err\r\n"
                                 "tl5ins\r\n"
                                 "IF ERRORLEVEL 1 GOTO END\r\n"
                                 "GOTO end\r\n"
                                 ":err\r\n"
                                 "cls\r\n"
                                 "echo Please log onto the drive that contains the "
                                 "TelvoraLink/5 Program\r\n"
                                 "echo Disk and then type INSTALL.\r\n"
                                 ":end\r\n";

struct HandoffSystem {
    bool os2 = false;
    bool readonly_disk = false; // the distribution disk in A:
};

inline machine::MachineConfig handoff_machine(const tl5test::TempDir& dir,
                                              const HandoffSystem& sys) {
    dir.write("a/install.bat", DIST_BATCH);
    dir.write("a/tl5.mdm", "modems");
    dir.mkdir("c/TL5");
    machine::MachineConfig cfg;
    cfg.os2 = sys.os2;
    cfg.drives.push_back(
        machine::removable_drive('A', {machine::disk(dir / "a", 1228800, sys.readonly_disk)}));
    cfg.drives.push_back(machine::fixed_drive('C', dir / "c"));
    cfg.start_drive = 'A';
    cfg.programs["TL5OS2.EXE"] = TL5_BUILD_DIR "/tl5prog";
    cfg.programs["TL5DOS.EXE"] = TL5_BUILD_DIR "/tl5prog";
    return cfg;
}

} // namespace handoff_test
