// tl5prog: a stand-in for the installed program. It checks what the
// installer handed over and shows on a screen of its own what it set up:
// a modelled port only in words, a port the machine backs with a host
// serial device for real.
#include "cli/command_line.hpp"
#include "cli/printable.hpp"
#include "key_wait.hpp"
#include "notice_after.hpp"
#include "port_device.hpp"
#include "setport.hpp"
#include "settings_reader.hpp"
#include "settings_summary.hpp"
#include "terminal_session.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace {

// The exit statuses listed here must stay in step with what main returns. The raw string ends at
// the first closing parenthesis followed by a double quote, so the text must not contain that
// pair.
constexpr const char* FOOTER =
    R"(Run in the folder that holds the settings file ins_$$$, as the installer
leaves it: tl5prog reads the file, sets up the port it names, and shows both
on a screen of its own (ANSI sequences; code page 437 unless standard output
is a terminal). With a keyboard (a terminal, or the machine's) it waits for a
key before it ends. A port that the host backs with a serial device or a
serial line (TL5_COMn_DEVICE) is set to the file's bit rate, 8N1, raw, DTR
and RTS raised; a modem is sent AT and has two seconds to answer OK (a far
end that hangs up instead is reported as such). The frame leaves room under
it for the modem notice tl5mdm.msg, when the folder holds one, which the
batch file types after tl5prog ends.

Terminal screen:
  When the port was set up and a keyboard is attached, T at the set-up
  screen opens the terminal screen: what comes from the line is shown in the
  frame as code page 437 text with the ANSI cursor and colour sequences of a
  DOS console driver, what is typed goes to the line (so AT commands go to a
  modem: ATDT and a number dials it), and the status line shows the port,
  the rate, the carrier and the time online.
  F10     hangs up (drops DTR; on a pseudo-terminal, which has none, sets the
          rate 0 for half a second) and ends tl5prog

Exit status:
  0     the port is set up as the settings file says
  1     the settings file is missing, malformed, or names another port, or
        the port's device cannot be set up
  64    unusable command line (one line says what is wrong)

Example:
  tl5prog "setport COM2"
)";

// The port of the "setport PORT" command line; throws cli::UsageError.
std::string parse_command_line(int argc, const char* const* argv) {
    CLI::App app("Stand-in for the installed TelvoraLink/5 program", "tl5prog");
    cli::set_up(app);
    app.footer(FOOTER);
    std::vector<std::string> words;
    // The option writes into words during the parse, so the vector has to outlive that call.
    // Taking a list lets both the quoted form and two separate arguments through to
    // setport_argument, whose empty result is turned into a usage error below.
    app.add_option("COMMAND", words, "setport PORT, as one argument or two")->required();
    cli::parse(app, argc, argv);
    std::string port = standin::setport_argument(words);
    if (port.empty()) throw cli::UsageError("expected \"setport PORT\"");
    return port;
}

// The terminal screen on the device setport set up.
void terminal(const std::string& device, const std::string& port,
              const standin::PortSettings& settings, standin::Encoding encoding, bool modem_lines) {
    standin::PortDevice line;
    // A failure here is printed but not returned: the exit status still reports the port set-up,
    // which had succeeded before this screen was offered.
    if (const int err = line.open(device); err != 0) {
        cli::print_error("tl5prog", device + ": " + std::strerror(err));
        return;
    }
    // Made after the open, so a failed open leaves the terminal's modes alone. Being declared
    // after the device, it is also destroyed first: the keyboard modes come back before the device
    // is closed.
    standin::RawKeyboard raw;
    standin::run_terminal(line, {.port = port,
                                 .rate = settings.baud_rate,
                                 .monochrome = settings.colours == "mono",
                                 .encoding = encoding,
                                 .machine_keys = standin::machine_keyboard(),
                                 .modem_lines = modem_lines,
                                 .key_waits = standin::key_waits_announced()});
}

} // namespace

// Each check returns before the next step, so the device is not touched until the settings parse
// and name the port on the command line. Then the port is set up, the result drawn, and a key
// awaited if there is a keyboard.
int main(int argc, char** argv) {
    return cli::run_main("tl5prog", [&] {
        const std::string port = parse_command_line(argc, argv);
        std::ifstream in("ins_$$$", std::ios::binary);
        if (!in) {
            cli::print_error("tl5prog", "no settings file ins_$$$ in the current directory");
            return cli::STATUS_FAILED;
        }
        std::ostringstream text;
        // An empty file sets the stream's fail bit but still leaves an empty string, so
        // parse_settings is what judges it.
        text << in.rdbuf();
        standin::PortSettings settings;
        if (const std::string problem = standin::parse_settings(text.str(), settings);
            !problem.empty()) {
            cli::print_error("tl5prog", "ins_$$$: " + problem);
            return cli::STATUS_FAILED;
        }
        // Case is ignored: "setport com2" agrees with settings that name COM2.
        if (strcasecmp(port.c_str(), settings.port.c_str()) != 0) {
            cli::print_error("tl5prog",
                             "setport " + port + ", but the settings name port " + settings.port);
            return cli::STATUS_FAILED;
        }
        const std::string device = standin::device_for_port(settings.port);
        // Three outcomes: no value when no device backs the port, a result that is ok, or a result
        // that failed. Only the last makes the exit status a failure.
        std::optional<standin::SetportResult> real;
        if (!device.empty()) real = standin::set_up_port(device, settings);
        // Settled before drawing, since the screen is built from whether a key will be awaited and
        // whether the terminal is offered.
        const bool wait = standin::keyboard_attached();
        // The terminal screen needs a line to talk to and a keyboard to type on.
        const bool offer_terminal = wait && real && real->ok();
        const auto encoding =
            ::isatty(STDOUT_FILENO) ? standin::Encoding::Utf8 : standin::Encoding::Cp437;
        standin::SummaryScreen shown =
            standin::summary_screen(port, settings, wait, real ? &*real : nullptr, offer_terminal);
        // Must be set before draw() so the frame can leave the room. The notice is looked for in
        // the current directory, where the settings file was read; a notice of "Hi" and CR LF
        // takes one row.
        shown.rows_after = standin::rows_typed(standin::notice_after("."), standin::SCREEN_COLS);
        const std::string screen = standin::draw(shown, encoding);
        std::fwrite(screen.data(), 1, screen.size(), stdout);
        // Without the flush the screen could sit in the buffer while read_key() waits. It also
        // puts the whole screen out ahead of the key wait mark.
        std::fflush(stdout);
        if (wait) {
            standin::announce_key_wait();
            // Empty at the end of the input, and two bytes for a key without a character; neither
            // equals T, so both simply end the program.
            const std::string key = standin::read_key();
            // offer_terminal implies that real holds a value, which makes reading modem_lines
            // through it valid here.
            if (offer_terminal && (key == "t" || key == "T"))
                terminal(device, port, settings, encoding, real->modem_lines);
        }
        return real && !real->ok() ? cli::STATUS_FAILED : cli::STATUS_OK;
    });
}
