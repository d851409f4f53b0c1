// What a run hands back to a test: its status, what it printed, its screens.
#pragma once

#include "support/screen_shot.hpp"
#include "support/temp_dir.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tl5test {

struct RunResult {
    // Host run: the host's exit status (-1 when it died by a signal or timed
    // out). Forked run: the program's exit status, or the HostExit status.
    int status = -1;
    std::optional<int> host_exit; // forked run ended by machine::HostExit
    int signal = 0;               // host run: the signal that ended it
    std::string out;              // host stdout, or the console output of a forked run
    std::string err;              // stderr, and why a run failed to finish
    std::string report;           // bytes a forked program gave to tl5test::report
    unsigned beeps = 0;           // beeps counted at the end
    std::vector<ScreenShot> screens;
    // The run's folder, kept alive with the result: `dir->path()`. A host run
    // works in dir/"work" (its ./drive-c is dir/"work/drive-c").
    std::shared_ptr<TempDir> dir;

    std::vector<const ScreenShot*> key_waits() const;
    // The last key-wait screen; throws when there was none.
    const ScreenShot& last_key_wait() const;
    // The n-th key-wait screen, counted from 0; throws when there are fewer.
    const ScreenShot& key_wait(std::size_t n) const;
    // The first key-wait screen that shows text; throws when none does.
    const ScreenShot& screen_with(std::string_view utf8) const;
    // The "exit" record of the installer (the first one), and the "end" record.
    const ScreenShot* exit_record() const;
    const ScreenShot* end_record() const;
    // Status, output and the last screen, for failure messages.
    std::string describe() const;
};

} // namespace tl5test
