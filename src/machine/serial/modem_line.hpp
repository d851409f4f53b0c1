// The modem behind a COM port: what programs write to the port's
// pseudo-terminal goes to the modem, what the modem says goes back.
#pragma once

#include "machine/serial/line.hpp"
#include "machine/serial/modem.hpp"

namespace machine {

class ModemLine : public Line {
  public:
    ModemLine(std::string link, int port, ModemConfig config, OwnedFd listener,
              const LineReporter& reporter);

    void add_fds(std::vector<pollfd>& fds) const override;
    void service(LineTime now) override;
    std::optional<LineTime> deadline(LineTime now) const override;
    StatusLines lines(LineTime now) const override { return modem_.lines(now); }

  private:
    Modem modem_;
};

} // namespace machine
