// The machine's own Hayes-compatible modem. Its terminal side takes what a
// program sends to the port and holds what the program is to receive; its
// line side calls TCP peers (a number of the phonebook, or HOST:PORT as
// dialled) and takes calls on a listening port. It never blocks: its owner
// calls service() when its sockets are ready or its deadline has come.
#pragma once

#include "machine/config.hpp"
#include "machine/host/owned_fd.hpp"
#include "machine/records/line_events.hpp"
#include "machine/serial/at_command.hpp"
#include "machine/serial/command_reader.hpp"
#include "machine/serial/escape_guard.hpp"
#include "machine/serial/line_time.hpp"
#include "machine/serial/modem_settings.hpp"
#include "machine/serial/result_codes.hpp"
#include "machine/serial/status_lines.hpp"
#include "machine/serial/tcp_call.hpp"
#include "machine/serial/tcp_dial.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pollfd;

namespace machine {

class Modem {
  public:
    // listener: the socket of config.listen, or none.
    Modem(int port, ModemConfig config, OwnedFd listener, const LineReporter& reporter);

    // What the terminal sent.
    void from_terminal(std::string_view bytes, LineTime now);
    // What waits for the terminal; the owner erases what it delivered.
    std::string& to_terminal() { return to_terminal_; }
    bool has_output() const { return !to_terminal_.empty(); }
    // False while a call holds much that the far end has not taken yet:
    // what the terminal sends then waits on its side.
    bool takes_input() const;
    // The terminal's DTR and the bit rate of its port (what CONNECT reports).
    void set_terminal(bool dtr, std::uint32_t rate);
    StatusLines lines(LineTime now) const;

    // The sockets to wait for, with the events wanted.
    void add_fds(std::vector<pollfd>& fds) const;
    // Makes what progress the sockets and the time allow.
    void service(LineTime now);
    // The next moment service() has something to do without a socket event.
    std::optional<LineTime> deadline(LineTime now) const;

    const ModemSettings& settings() const { return settings_; }

  private:
    enum class Mode {
        Command,       // on hook, or off hook with ATH1
        Dialling,      // ATD: the call is on its way
        Answering,     // ATA without a ring: waiting S7 for a caller
        Online,        // data to and from the far end
        OnlineCommand, // a call is up, the terminal talks to the modem (+++, ATD...;)
    };
    // What a command leaves the rest of its line to.
    enum class Outcome { Next, Error, Ends };

    // Command mode (modem.cpp).
    void command_char(char c, LineTime now);
    void run_line(const std::string& line, const std::string& shown, LineTime now);
    Outcome execute(const AtCommand& cmd, LineTime now);
    Outcome set_register(const AtCommand& cmd);
    void info(unsigned n);
    void result(Result r);
    void text_line(const std::string& text);
    void reset();
    void dtr_dropped();

    // Calls (modem_calls.cpp).
    Outcome dial(const std::string& dial_string, LineTime now);
    Outcome answer(LineTime now);
    void take_call(OwnedFd fd, LineTime now);
    void call_up(TcpCall call, bool online, LineTime now);
    void hang_up(const char* by);
    void end_dial(Result r);
    void take_callers(LineTime now);
    void ring(LineTime now);
    void progress_dial(LineTime now);
    void carry(LineTime now);
    bool may_answer() const;

    int port_;
    ModemConfig config_;
    const LineReporter& reporter_;
    ModemSettings settings_;
    CommandReader reader_;
    std::string last_line_;
    std::string last_dial_;
    std::string to_terminal_;
    Mode mode_ = Mode::Command;
    std::uint32_t rate_ = 9600;
    bool dtr_ = true;
    bool off_hook_ = false;

    // A call being made or awaited: when it gives up (S7).
    std::unique_ptr<TcpDial> dial_;
    LineTime give_up_{};
    bool stay_in_command_ = false; // ATD...; : command mode once connected
    std::string callee_;           // who the dial reaches
    // The call that is up.
    std::optional<TcpCall> call_;
    EscapeGuard escape_;
    // Incoming calls: the one ringing, when it rings next, when RI drops.
    OwnedFd listener_;
    OwnedFd caller_;
    std::string caller_peer_;
    LineTime next_ring_{};
    LineTime ring_off_{};
};

} // namespace machine
