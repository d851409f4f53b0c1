// Two connected pseudo-terminals made by socat: what is written to one end
// comes out of the other. One end stands for a serial device of the host,
// the test reads and answers at the other as the modem on the line would.
#pragma once

#include "support/temp_dir.hpp"

#include <string>
#include <sys/types.h>

namespace tl5test {

class PtyPair {
  public:
    PtyPair();  // throws when socat cannot make the pair
    ~PtyPair(); // ends socat
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Links to the two ends.
    std::string device() const { return dir_ / "device"; }
    std::string peer() const { return dir_ / "peer"; }

    // Ends socat now: both ends are gone (a device unplugged).
    void unplug();

  private:
    TempDir dir_;
    pid_t pid_ = -1;
};

// The bit rate that `stty -F path` reports, -1 when it fails.
long stty_speed(const std::string& path);

// Runs `stty -F path ARGS`; true when it succeeds.
bool stty_set(const std::string& path, const std::string& args);

} // namespace tl5test
