// One serial line that stands behind a COM port and that host programs
// reach through its pseudo-terminal: the modem, or a direct TCP line.
#pragma once

#include "machine/serial/line_time.hpp"
#include "machine/serial/pty_join.hpp"
#include "machine/serial/status_lines.hpp"

#include <optional>
#include <string>
#include <vector>

struct pollfd;

namespace machine {

class Line {
  public:
    explicit Line(std::string link) : join_(std::move(link)) {}
    virtual ~Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // The path host programs open (TL5_COMn_DEVICE).
    const std::string& path() const { return join_.path(); }

    // The descriptors to wait for, with the events wanted.
    virtual void add_fds(std::vector<pollfd>& fds) const = 0;
    // Moves what can be moved and acts on the time.
    virtual void service(LineTime now) = 0;
    // When service() has something to do that no descriptor announces.
    virtual std::optional<LineTime> deadline(LineTime now) const = 0;
    // The modem-status lines towards the terminal.
    virtual StatusLines lines(LineTime now) const = 0;
    // Someone looks for the port (a probe, an open): a line that is down may
    // try to come back. Whether it is there then.
    virtual bool attend(LineTime /*now*/) { return join_.is_open(); }

  protected:
    PtyJoin join_;
};

} // namespace machine
