// `tl5pack verify LOG`: an installation checked against its install log.
// Every file the log saw last as written is hashed again and compared (bytes,
// SHA-256, DOS date and time); a file it saw removed must be gone, and every
// directory it saw made must be there. What went to a snapshot went with its
// run: it is named, and neither checked nor a difference. A file whose change
// the log saw begun and never confirmed (the run ended during it) is reported
// as such: what it holds is not known.
#pragma once

#include <string>
#include <vector>

namespace tl5pack {

struct InstallCheck {
    std::vector<std::string> differences; // one line each
    unsigned files = 0;                   // files checked
    unsigned dirs = 0;                    // directories checked
    std::vector<std::string> gone;        // kept in a snapshot for its run only
    std::string error;                    // the log cannot be read; nothing checked
};

InstallCheck check_install_log(const std::string& log_path);

} // namespace tl5pack
