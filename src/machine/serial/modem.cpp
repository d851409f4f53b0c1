/*
 * Turns what the terminal sends into AT commands or call data, depending on mode_. In the command
 * modes each character goes to the reader; a finished line is parsed whole, then executed command
 * by command, and the answers gather in to_terminal_ until the owner delivers them. Dialling,
 * answering and hanging up are done in modem_calls.cpp, which shares mode_, call_, caller_ and
 * settings_ with this code. The owner calls set_terminal() before from_terminal(), so that a
 * dropped DTR acts before the bytes that follow it.
 */
#include "machine/serial/modem.hpp"

#include "machine/serial/at_command.hpp"
#include "machine/serial/tcp_address.hpp"

#include <cstdio>

namespace machine {

namespace {

constexpr unsigned MAX_REGISTER_VALUE = 255;

// A missing number counts as 0, so ATE passes the same test as ATE0.
bool within(const std::optional<unsigned>& n, unsigned last) {
    return n.value_or(0) <= last;
}

} // namespace

// The reporter is kept by reference and must outlive the modem.
Modem::Modem(int port, ModemConfig config, OwnedFd listener, const LineReporter& reporter)
    : port_(port), config_(std::move(config)), reporter_(reporter), listener_(std::move(listener)) {
}

void Modem::from_terminal(std::string_view bytes, LineTime now) {
    for (const char c : bytes) {
        // The mode is looked at anew for each character, because one may change it: in a single
        // piece holding ATO, its line end and more text, the text already goes to the call.
        switch (mode_) {
        case Mode::Command:
        case Mode::OnlineCommand: command_char(c, now); break;
        case Mode::Dialling:
        case Mode::Answering:
            // Any key calls off a call on its way; the key itself is spent.
            end_dial(Result::NoCarrier);
            break;
        case Mode::Online:
            // The guard only watches. The escape characters still go to the far end, and the
            // switch to command mode comes later, in service().
            escape_.take(c, now, settings_);
            call_->send(std::string_view(&c, 1));
            break;
        }
    }
}

void Modem::set_terminal(bool dtr, std::uint32_t rate) {
    rate_ = rate;
    // Only the step from up to down counts; further calls with DTR still down do nothing. dtr_
    // starts as true, so a first call with DTR down is a drop as well.
    const bool dropped = dtr_ && !dtr;
    dtr_ = dtr;
    if (dropped) dtr_dropped();
}

void Modem::dtr_dropped() {
    switch (settings_.dtr_mode) {
    case 1:
        if (mode_ == Mode::Online) {
            // &D1 leaves the call up, and ATO can return to it.
            mode_ = Mode::OnlineCommand;
            result(Result::Ok);
        }
        break;
    case 2:
    case 3:
        if (mode_ == Mode::Dialling || mode_ == Mode::Answering) end_dial(Result::NoCarrier);
        if (call_) {
            hang_up("DTR");
            result(Result::NoCarrier);
        }
        // The reset comes last, so that NO CARRIER above is still worded by the program's own
        // settings and not by the factory ones.
        if (settings_.dtr_mode == 3) reset();
        break;
    default: break;
    }
}

StatusLines Modem::lines(LineTime now) const {
    StatusLines l;
    l.cts = true;
    l.dsr = true;
    l.dcd = settings_.dcd_mode == 0 || call_.has_value();
    // RI follows the ring cadence: ring() sets ring_off_ two seconds ahead. It also falls as soon
    // as the caller is answered or gone.
    l.ri = caller_ && now < ring_off_;
    return l;
}

void Modem::command_char(char c, LineTime now) {
    switch (reader_.take(c, settings_, to_terminal_)) {
    case CommandReader::Event::None: return;
    case CommandReader::Event::Line:
        if (reader_.too_long()) {
            reporter_.report({.kind = LineEvent::Kind::Command,
                              .port = port_,
                              .text = "AT (longer than 255 characters)"});
            // An overlong line is neither run nor remembered, so A/ still repeats the line before
            // it.
            result(Result::Error);
            return;
        }
        // Stored before it runs, so A/ can repeat a line that failed. run_line() gets a reference
        // to last_line_, so no command may change that string.
        last_line_ = reader_.line();
        run_line(last_line_, "AT" + last_line_, now);
        return;
    case CommandReader::Event::Repeat: run_line(last_line_, "A/", now); return;
    }
}

void Modem::run_line(const std::string& line, const std::string& shown, LineTime now) {
    reporter_.report({.kind = LineEvent::Kind::Command, .port = port_, .text = shown});
    // Parsing comes before any execution: a line that does not parse changes nothing. An error
    // found while executing stops the line there, but the commands before it keep their effect.
    const auto commands = parse_at_line(line);
    if (!commands) {
        result(Result::Error);
        return;
    }
    for (const AtCommand& cmd : *commands) {
        switch (execute(cmd, now)) {
        case Outcome::Next: break;
        case Outcome::Error: result(Result::Error); return;
        // The command has given its own result, or one follows later from service(), as for a dial
        // still under way. The rest of the line is dropped and no OK is added.
        case Outcome::Ends: return;
        }
    }
    // Formed with the settings as this line leaves them, so a change of V or Q already applies to
    // its own OK.
    result(Result::Ok);
}

// Each case checks the range before it stores n, so settings_ holds only values the rest of the
// modem knows. &F restores the settings alone and leaves a call up, while Z ends it too.
Modem::Outcome Modem::execute(const AtCommand& cmd, LineTime now) {
    const int n = static_cast<int>(cmd.number.value_or(0));
    if (cmd.ampersand) {
        if (cmd.name == 'C' && within(cmd.number, 1))
            settings_.dcd_mode = n;
        else if (cmd.name == 'D' && within(cmd.number, 3))
            settings_.dtr_mode = n;
        else if (cmd.name == 'F' && within(cmd.number, 0))
            settings_ = ModemSettings{};
        else
            return Outcome::Error;
        return Outcome::Next;
    }
    switch (cmd.name) {
    case 'A': return answer(now);
    case 'D': return dial(cmd.dial, now);
    case 'E':
        if (!within(cmd.number, 1)) return Outcome::Error;
        settings_.echo = n == 1;
        return Outcome::Next;
    case 'H':
        if (!within(cmd.number, 1)) return Outcome::Error;
        if (n == 0) {
            // H0 ends a call and also turns away a caller that is still ringing.
            hang_up("local");
            caller_.reset();
        }
        // Set after hang_up(), which clears it. While it is true, take_callers() treats the line
        // as busy.
        off_hook_ = n == 1;
        if (mode_ == Mode::OnlineCommand && !call_) mode_ = Mode::Command;
        return Outcome::Next;
    case 'I':
        if (!within(cmd.number, 4)) return Outcome::Error;
        info(cmd.number.value_or(0));
        return Outcome::Next;
    case 'L':
    case 'M':
        // Speaker volume and when it is on: this modem has none.
        return within(cmd.number, 3) ? Outcome::Next : Outcome::Error;
    case 'O':
        if (!within(cmd.number, 1)) return Outcome::Error;
        if (!call_) {
            result(Result::NoCarrier);
            return Outcome::Ends;
        }
        mode_ = Mode::Online;
        // Watching for the escape starts afresh here, as it does when a call comes up.
        escape_.restart(now);
        result(Result::Connect);
        return Outcome::Ends;
    case 'Q':
        if (!within(cmd.number, 1)) return Outcome::Error;
        settings_.quiet = n == 1;
        return Outcome::Next;
    case 'S': return set_register(cmd);
    case 'V':
        if (!within(cmd.number, 1)) return Outcome::Error;
        settings_.verbose = n == 1;
        return Outcome::Next;
    case 'X':
        if (!within(cmd.number, 4)) return Outcome::Error;
        settings_.result_set = n;
        return Outcome::Next;
    case 'Z':
        if (!within(cmd.number, 1)) return Outcome::Error;
        // The rest of the line and its OK already run under factory settings.
        reset();
        return Outcome::Next;
    default: return Outcome::Error;
    }
}

Modem::Outcome Modem::set_register(const AtCommand& cmd) {
    // Without a number the register is S0.
    const unsigned reg = cmd.number.value_or(0);
    if (reg >= S_REGISTERS) return Outcome::Error;
    if (cmd.s_op == '?') {
        char value[8];
        // Three digits with leading zeros: 50 is shown as 050. A register is one byte, so 255 is
        // the longest value.
        std::snprintf(value, sizeof value, "%03u", static_cast<unsigned>(settings_.s[reg]));
        text_line(value);
        return Outcome::Next;
    }
    // Checked before the cast, which would turn 256 into 0.
    if (cmd.s_value > MAX_REGISTER_VALUE) return Outcome::Error;
    settings_.s[reg] = static_cast<std::uint8_t>(cmd.s_value);
    return Outcome::Next;
}

void Modem::info(unsigned n) {
    switch (n) {
    case 0: text_line("TL5 modem"); break;
    case 1:
        text_line(std::to_string(config_.phonebook.size()) + " numbers in the phonebook");
        break;
    case 2: text_line("OK"); break;
    case 3:
        text_line(std::string("calls over TCP") + (config_.telnet ? ", telnet" : "") +
                  (config_.listen ? ", answers on " + shown_address(*config_.listen) : ""));
        break;
    default: {
        // The ranges kept by execute() and set_register() hold this to about 50 characters.
        char line[96];
        std::snprintf(line, sizeof line,
                      "E%d Q%d V%d X%d &C%d &D%d S0=%03u S2=%03u S7=%03u S12=%03u", settings_.echo,
                      settings_.quiet, settings_.verbose, settings_.result_set, settings_.dcd_mode,
                      settings_.dtr_mode, settings_.s[S_RINGS_TO_ANSWER], settings_.s[S_ESCAPE],
                      settings_.s[S_CARRIER_WAIT], settings_.s[S_GUARD_TIME]);
        text_line(line);
    }
    }
}

void Modem::text_line(const std::string& text) {
    // With the factory S3 and S4 this is CR LF, put before and after the text. V and Q have no
    // influence here.
    const std::string end{static_cast<char>(settings_.s[S_CR]),
                          static_cast<char>(settings_.s[S_LF])};
    to_terminal_ += end + text + end;
}

void Modem::result(Result r) {
    to_terminal_ += result_message(r, rate_, settings_);
    // The report is always in words and is made whatever V and Q say; only the terminal's copy
    // follows them.
    reporter_.report({.kind = LineEvent::Kind::Result,
                      .port = port_,
                      .text = result_words(r, rate_, settings_.result_set)});
}

// ATZ and &D3: the factory settings, and any call ends.
void Modem::reset() {
    // hang_up() does nothing without a call, so a pending dial or wait must be ended here.
    // end_dial() would also send NO CARRIER.
    if (mode_ == Mode::Dialling || mode_ == Mode::Answering) {
        dial_.reset();
        mode_ = Mode::Command;
    }
    hang_up("local");
    caller_.reset();
    off_hook_ = false;
    settings_ = ModemSettings{};
}

} // namespace machine
