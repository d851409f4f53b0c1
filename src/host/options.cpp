/*
 * Turns the command line into HostOptions in two stages. First define binds the options to the
 * fields of RawOptions, mostly as plain text; then parse_options gives these texts their meaning,
 * using the HostEnvironment for defaults. The key script travels with its source, so that an error
 * in it can name the option, file and line even when it shows up only against the finished drives.
 * Steps that reach outside the process, such as opening serial lines and making the default
 * folder, stand at the end, after the checks that can still refuse the options.
 */
#include "host/options.hpp"

#include "cli/command_line.hpp"
#include "host/answer_options.hpp"
#include "host/com_devices.hpp"
#include "host/com_lines.hpp"
#include "host/com_modems.hpp"
#include "host/drive_setup.hpp"
#include "host/help_text.hpp"
#include "host/option_error.hpp"
#include "host/option_file.hpp"
#include "host/option_values.hpp"
#include "host/output_file_check.hpp"
#include "machine/records/file_digest.hpp"

#include <algorithm>
#include <string_view>

namespace host {

namespace {

// The options as typed, before they are interpreted. CLI11 keeps references to these fields, so
// the object must live until the parse is over. For most text fields an empty string stands for an
// option not given; com holds its default here instead, so that an empty list from the command
// line can mean no port.
struct RawOptions {
    std::string os = "dos";
    std::string display;
    std::vector<std::string> drives;
    std::vector<std::string> disks;
    std::string start;
    std::string keys;
    std::string keys_file;
    bool headless = false;
    std::string screen_log;
    std::string record_keys;
    std::string cast;
    std::string install_log;
    std::string answers;
    std::string save_answers;
    bool check = false;
    std::string free_memory;
    std::string memory_limit;
    std::string com = "COM1,COM2";
    std::string com_busy;
    std::vector<std::string> com_devices;
    std::vector<std::string> com_modems;
    std::string com_log;
    bool micro_channel = false;
    bool z404 = false;
    std::vector<std::string> programs;
    std::string clock;
};

// Leaves to CLI11 the refusals it can make alone: a word outside a fixed set, two options that
// exclude each other, one that needs another. Numbers, drive letters and lists are taken as text
// and judged in parse_options, where the message can name the option and the values can be
// compared with each other.
void define(CLI::App& app, RawOptions& o) {
    app.add_option("--os", o.os, "the system the installer finds")
        ->check(CLI::IsMember({"dos", "os2"}));
    app.add_option("--display", o.display,
                   "display type VioGetConfig reports (default colour, whatever the terminal "
                   "or NO_COLOR)")
        ->check(CLI::IsMember({"colour", "color", "mono"}));
    // Here and at the other repeatable options, allow_extra_args(false) lets each occurrence take
    // one value. A vector option would otherwise also take the plain words that follow it.
    app.add_option("--drive", o.drives,
                   "fixed disk X on host folder DIR or FAT image IMG (default C: on ./drive-c); "
                   "with overlay=P the base is only read and its changes go to P (made when "
                   "missing, kept between runs), with snapshot they last for the run only")
        ->type_name("X:=DIR|IMG[,size=N][,free=N][,readonly][,overlay=P|,snapshot]")
        ->allow_extra_args(false);
    app.add_option("--disk", o.disks,
                   "add a disk to removable drive X, the first is inserted; IMG may be raw, "
                   "ImageDisk or Teledisk, which are never written (default A: holds the "
                   "bundled sample set, read through a snapshot: its changes last for the run "
                   "only and the set is never written)")
        ->type_name("X:=DIR|IMG[,format=F][,readonly][,overlay=P|,snapshot]")
        ->allow_extra_args(false);
    app.add_option("--start", o.start, "current drive at start (default the first removable)")
        ->type_name("X:");
    // No keys is a script too: one that types nothing.
    auto* keys = cli::may_be_empty(
        app.add_option("--keys", o.keys, "type these keys first")->type_name("SCRIPT"));
    auto* keys_file = app.add_option("--keys-file", o.keys_file, "type the keys of this file first")
                          ->type_name("F");
    // There is one script per run. Without this rule script_source would take the file and drop
    // the text of --keys without a word.
    keys->excludes(keys_file);
    app.add_flag("--headless", o.headless,
                 "no terminal; screen kept in memory (default when stdin is no terminal)");
    app.add_option("--screen-log", o.screen_log, "JSON Lines, one screen per key wait and end")
        ->type_name("F");
    app.add_option("--record-keys", o.record_keys,
                   "write the keys taken and the disk changes as a key script")
        ->type_name("F");
    app.add_option("--cast", o.cast,
                   "record the screen as it is drawn on the terminal, as an asciicast v2")
        ->type_name("F");
    app.add_option("--install-log", o.install_log,
                   "JSON Lines: every file, directory, disk change and program, with SHA-256")
        ->type_name("F");
    auto* answers = app.add_option("--answers", o.answers,
                                   "answer the questions by name from this file (docs/host.md)")
                        ->type_name("F");
    app.add_option("--save-answers", o.save_answers,
                   "write the answers given in the run as an answer file")
        ->type_name("F");
    // parse_options looks at this flag only where it reads the answer file, so without --answers
    // it would have no effect.
    app.add_flag("--check", o.check,
                 "check the --answers file without running: one line per finding, status 0 or 64")
        ->needs(answers);
    // Kept as text so that an option left out, which leaves the machine's own default in place,
    // can be told from a number.
    app.add_option("--free-memory", o.free_memory,
                   "largest free DOS block (default " +
                       std::to_string(machine::DEFAULT_FREE_DOS_MEMORY) + ")")
        ->type_name("N");
    app.add_option("--memory-limit", o.memory_limit, "bytes far allocations may take in all")
        ->type_name("N");
    // An empty list is no port at all.
    cli::may_be_empty(app.add_option("--com", o.com, "serial ports that exist (default COM1,COM2)")
                          ->type_name("LIST"));
    cli::may_be_empty(
        app.add_option("--com-busy", o.com_busy, "OS/2 COM devices that exist but are in use")
            ->type_name("LIST"));
    app.add_option("--com-device", o.com_devices,
                   "COMn is the host serial device PATH (a tty or a pseudo-terminal), or a "
                   "direct TCP line to HOST:PORT or waiting on PORT (repeatable)")
        ->type_name("COMn=PATH|tcp:HOST:PORT|listen:PORT")
        ->allow_extra_args(false);
    app.add_option("--com-modem", o.com_modems,
                   "a Hayes-compatible modem on COMn that calls over TCP: numbers from the "
                   "phonebook F, calls taken on PORT, the telnet protocol (repeatable)")
        ->type_name("COMn[,phonebook=F][,listen=PORT][,telnet]")
        ->allow_extra_args(false);
    app.add_option("--com-log", o.com_log,
                   "JSON Lines: modem commands and results, calls, hang-ups, byte counts")
        ->type_name("F");
    app.add_flag("--micro-channel", o.micro_channel, "a PS/2 with a Micro Channel bus");
    app.add_flag("--z404", o.z404, "a Zenith Z404 card at 270h");
    app.add_option("--program", o.programs,
                   "host command run for program file FILE (default the bundled tl5prog)")
        ->type_name("FILE=CMD")
        ->allow_extra_args(false);
    app.add_option("--clock", o.clock,
                   "calendar clock (default real with a terminal, virtual "
                   "headless)")
        ->check(CLI::IsMember({"real", "virtual"}));
}

// Where a key script came from, for its messages: "--keys", or
// "--keys-file F line N" for the line of the file that holds the token.
struct ScriptSource {
    std::string option;
    std::string path; // empty for --keys
    std::string text;

    OptionError error(const frontend::KeyScriptError& e) const {
        std::string message = e.what();
        constexpr std::string_view PREFIX = "key script: ";
        if (message.rfind(PREFIX, 0) == 0) message.erase(0, PREFIX.size());
        std::string where = option;
        if (!path.empty()) {
            // The offset is capped at the length of the text, so the count cannot run past its
            // end.
            const std::size_t at = std::min(e.at(), text.size());
            const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
            where += " " + path + " line " + std::to_string(line + 1);
        }
        return OptionError(where + ": " + message);
    }
};

// The text is returned together with its origin because the line number of a later error is
// counted in it. An empty script is valid and types nothing.
ScriptSource script_source(const RawOptions& raw) {
    if (raw.keys_file.empty()) return {"--keys", "", raw.keys};
    return {"--keys-file", raw.keys_file, read_option_file("--keys-file", raw.keys_file)};
}

// Lets a fault in the script leave as an OptionError, like other unusable options, with the place
// that ScriptSource::error adds.
std::vector<frontend::ScriptItem> parse_script(const ScriptSource& source) {
    try {
        return frontend::parse_key_script(source.text);
    } catch (const frontend::KeyScriptError& e) {
        throw source.error(e);
    }
}

// The rule the front ends hold a script to, here before anything is created.
void check_script_disks(const ScriptSource& source, const std::vector<frontend::ScriptItem>& script,
                        const std::vector<machine::DriveConfig>& drives) {
    try {
        // The callback answers with the number of disks of a removable drive. A letter that is
        // absent or belongs to a fixed disk gives -1, which keeps it apart from a removable drive
        // with 0 disks.
        frontend::check_script_disks(script, [&](char letter) {
            for (const auto& d : drives)
                if (d.letter == letter && d.removable) return static_cast<int>(d.disks.size());
            return -1;
        });
    } catch (const frontend::KeyScriptError& e) {
        throw source.error(e);
    }
}

} // namespace

// The order follows what each step needs: the clock default needs the headless choice, the modems
// need the serial devices, the start drive and the script's disk changes need the drives, and the
// answers are read against the machine as configured by then. Move a step only after checking what
// it reads from cfg and out.
HostOptions parse_options(int argc, const char* const* argv, const HostEnvironment& env) {
    CLI::App app("TelvoraLink/5 installation program on an emulated PC", "tl5ins");
    cli::set_up(app);
    app.footer(HELP_FOOTER);
    RawOptions raw;
    define(app, raw);
    cli::parse(app, argc, argv);

    HostOptions out;
    machine::MachineConfig& cfg = out.machine;
    cfg.os2 = raw.os == "os2";
    // Input that is no terminal makes the run headless even without the flag, and no option turns
    // that off.
    out.headless = raw.headless || !env.stdin_terminal;
    // NO_COLOR and a terminal without colours change the drawing only: the
    // emulated display stays what --display says.
    cfg.monochrome = raw.display == "mono";
    // Without --clock the clock follows the headless choice just made, so this must come after it.
    // An explicit value wins: "--headless --clock real" runs on the real clock.
    cfg.virtual_clock = raw.clock.empty() ? out.headless : raw.clock == "virtual";
    // The maximum passed to parse_count makes the narrowing cast exact: 4294967296 is refused
    // instead of becoming 0.
    if (!raw.free_memory.empty())
        cfg.free_dos_memory =
            static_cast<std::uint32_t>(parse_count(raw.free_memory, "--free-memory", UINT32_MAX));
    if (!raw.memory_limit.empty()) {
        cfg.memory_limit = parse_count(raw.memory_limit, "--memory-limit");
        // parse_count accepts 0, so a limit of nothing is refused here.
        if (cfg.memory_limit == 0) throw OptionError("--memory-limit: must be at least 1 byte");
    }
    cfg.com_ports = parse_com_list(raw.com, "--com");
    cfg.busy_com_ports = parse_com_list(raw.com_busy, "--com-busy");
    // parse_com_modems receives the devices as well as the busy ports, so they are parsed first,
    // and their members are moved into cfg only after that call.
    ComDevices devices = parse_com_devices(raw.com_devices, cfg.busy_com_ports);
    cfg.com_modems = parse_com_modems(raw.com_modems, cfg.busy_com_ports, devices);
    cfg.com_devices = std::move(devices.ttys);
    cfg.com_lines = std::move(devices.lines);
    cfg.micro_channel = raw.micro_channel;
    cfg.z404 = raw.z404;

    // The defaults go in before the loop so that --program can replace them. parse_program_option
    // returns the file name in upper case, which makes "tl5dos.exe=CMD" hit the same key; of two
    // mappings for one file the last wins.
    cfg.programs["TL5OS2.EXE"] = env.exe_dir + "/tl5prog";
    cfg.programs["TL5DOS.EXE"] = env.exe_dir + "/tl5prog";
    for (const std::string& arg : raw.programs) {
        auto [file, command] = parse_program_option(arg);
        cfg.programs[file] = command;
    }

    // The script is read and parsed before the drives are set up, so a fault in it ends the run
    // before a disk is touched.
    const ScriptSource script = script_source(raw);
    out.script = parse_script(script);
    DriveSetup drives = setup_drives(raw.drives, raw.disks, env);
    // A copy, because the setup must stay whole for create_default_folder further down.
    cfg.drives = drives.drives;
    if (raw.start.empty())
        cfg.start_drive = default_start_drive(cfg.drives);
    else
        cfg.start_drive = parse_drive_letter(raw.start, "--start");
    // The start drive must be one of those configured, fixed or removable: with only A: and C:
    // present, "--start D:" throws.
    bool start_found = false;
    for (const auto& d : cfg.drives) start_found |= d.letter == cfg.start_drive;
    if (!start_found)
        throw OptionError(std::string("--start: there is no drive ") + cfg.start_drive + ":");

    // Parsing could judge only the form of the script; whether its disk changes fit depends on the
    // drives, which are known from here on.
    check_script_disks(script, out.script, cfg.drives);
    if (!raw.answers.empty()) {
        CheckedAnswers checked = read_answers(raw.answers, cfg, raw.check);
        // A check returns here, before output paths are tested, lines opened or the default folder
        // made. The result then carries the findings but no media, lines or notes, so the caller
        // must look at check before it starts anything.
        if (raw.check) {
            out.check = true;
            out.check_findings = std::move(checked.findings);
            return out;
        }
        // For a run, the first finding is reason enough to stop; --check hands back all of them.
        if (!checked.findings.empty()) throw OptionError(checked.findings.front());
        out.answers = std::move(checked.answers);
    }
    // An empty path means that the file is not wanted, so it is not tested. The paths are stored
    // in out only at the end, once nothing can be refused any more.
    if (!raw.save_answers.empty()) check_output_file("the saved answers", raw.save_answers);
    if (!raw.screen_log.empty()) check_output_file("the screen log", raw.screen_log);
    if (!raw.record_keys.empty()) check_output_file("the key recording", raw.record_keys);
    if (!raw.cast.empty()) {
        // This uses the settled choice, so --cast is refused too when the run is headless only
        // because standard input is no terminal.
        if (out.headless)
            throw OptionError("--cast: a headless run draws on no terminal; write a --screen-log "
                              "and make the cast with tl5shot LOG OUT.cast");
        check_output_file("the cast", raw.cast);
    }
    if (!raw.install_log.empty()) {
        check_output_file("the install log", raw.install_log);
        // The log's digests need libcrypto, which is opened only now.
        std::string why;
        if (!machine::sha256_available(why))
            throw OptionError("--install-log: no SHA-256 (" + why + ")");
    }
    if (!raw.com_log.empty()) check_output_file("the line log", raw.com_log);
    // Last of all: a peer called for a line hears of no run that then fails.
    out.lines = open_com_lines(cfg);
    // Made after the lines are open, so that a failure there leaves no new folder behind, and
    // before the media and notes are moved out of the setup.
    create_default_folder(drives);
    out.media = std::move(drives.media);
    out.notes = std::move(drives.notes);
    out.screen_log = raw.screen_log;
    out.record_keys = raw.record_keys;
    out.cast = raw.cast;
    out.install_log = raw.install_log;
    out.save_answers = raw.save_answers;
    out.com_log = raw.com_log;
    return out;
}

} // namespace host
