#include "frontend/terminal.hpp"

#include "cli/exit_status.hpp"
#include "frontend/cp437.hpp"
#include "frontend/terminal_signals.hpp"
#include "machine/keymap.hpp"
#include "machine/machine.hpp"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <curses.h>
#include <langinfo.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace frontend {

namespace {

using machine::Screen;
using namespace std::chrono_literals;

constexpr int WAIT_MS = 200; // wake up this often to see signals, resizes and the clock
constexpr std::string_view DISK_KEY = "Ctrl+F4 or F12";
constexpr auto NOTICE_TIME = 3s; // a disk change shown over the bottom row
constexpr auto HINT_AFTER = 4s;  // waiting this long shows the disk key there
constexpr int BOTTOM_ROW = Screen::ROWS - 1;
constexpr const char* TITLE = "TelvoraLink/5 Installation";

void use_utf8_locale() {
    std::setlocale(LC_ALL, "");
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool blank_row(const Screen& s, int row) {
    for (int col = 0; col < Screen::COLS; ++col)
        if (s.at(row, col).ch != ' ' && s.at(row, col).ch != 0) return false;
    return true;
}

// TERM for a message (the host makes messages printable).
std::string term_name() {
    const char* term = std::getenv("TERM");
    return term == nullptr ? "" : term;
}

bool no_color() {
    const char* v = std::getenv("NO_COLOR");
    return v != nullptr && v[0] != '\0';
}

// The removable drive Ctrl+F4 works on: the current drive if it is one,
// else the first; 0 when there is none.
char disk_drive(const machine::Machine& m) {
    if (m.drives.is_removable(m.drives.current_drive())) return m.drives.current_drive();
    for (const char letter : m.drives.letters())
        if (m.drives.is_removable(letter)) return letter;
    return 0;
}

// "disk 2 of 3", or "empty".
std::string drive_holds(const machine::Machine& m, char drive) {
    const int now = m.drives.inserted(drive);
    if (now < 0) return "empty";
    return "disk " + std::to_string(now + 1) + " of " + std::to_string(m.drives.disk_count(drive));
}

} // namespace

TerminalFrontEnd::TerminalFrontEnd(std::vector<ScriptItem> script, const machine::Drives& drives,
                                   ScreenLog* log, bool mono_display)
    : script_(std::move(script), drives), log_(log), source_(STDIN_FILENO),
      decoder_(source_, KeyTable::common()) {
    use_utf8_locale();
    if (tcgetattr(STDIN_FILENO, &saved_) != 0)
        throw std::runtime_error("stdin is not a terminal (use --headless)");
    open_output();
    try {
        info_ = read_terminal_info(nullptr, fileno(out_));
        if (!info_.known)
            throw std::runtime_error("TERM=" + term_name() +
                                     ": unknown terminal type (set TERM, or use --headless)");
        if (!info_.addressable)
            throw std::runtime_error("TERM=" + term_name() +
                                     ": this terminal cannot move the cursor (use --headless)");
        decoder_.set_table(KeyTable::for_terminal(info_.keys));
        start_curses(mono_display);
    } catch (...) {
        if (own_out_) std::fclose(out_);
        throw;
    }
}

// Dialog-style: with stdout redirected the screen still goes to the person,
// on the controlling terminal.
void TerminalFrontEnd::open_output() {
    if (isatty(STDOUT_FILENO) != 0) return;
    out_ = std::fopen("/dev/tty", "w");
    if (out_ == nullptr)
        throw std::runtime_error("stdout is not a terminal and there is no /dev/tty (use "
                                 "--headless)");
    own_out_ = true;
}

void TerminalFrontEnd::start_curses(bool mono_display) {
    if (newterm(nullptr, out_, stdin) == nullptr)
        throw std::runtime_error("cannot use this terminal (TERM=" + term_name() + ")");
    active_ = true;
    install_terminal_signals(STDIN_FILENO, saved_, fileno(out_));
    raw();
    noecho();
    nonl();
    // The terminal sends the keys its description names (keypad transmit
    // mode); they are decoded from the bytes, see terminal_keys.
    keypad(stdscr, TRUE);
    decoder_.set_sequence_wait(get_escdelay()); // ESCDELAY, as curses takes it
    caps_.mono_display = mono_display;
    if (!mono_display && !no_color() && info_.colours >= 8 && has_colors()) {
        start_color();
        caps_.colour = true;
        caps_.sixteen = COLORS >= 16 && COLOR_PAIRS > colour_pair_count(TerminalCaps{true, true});
        for (int bg = 0; bg < BACKGROUNDS; ++bg)
            for (int fg = 0; fg < foregrounds(caps_); ++fg)
                init_pair(colour_pair(fg, bg, caps_), static_cast<short>(curses_colour(fg)),
                          static_cast<short>(curses_colour(bg)));
    }
    put(info_.title_save);
    // The PC screen starts blank in light grey on black.
    for (int row = 0; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col) shown_.at(row, col) = machine::Cell{};
}

TerminalFrontEnd::~TerminalFrontEnd() {
    close(shown_);
    if (own_out_) std::fclose(out_);
}

void TerminalFrontEnd::put(const std::string& bytes) const {
    if (bytes.empty()) return;
    std::fflush(out_);
    if (write(fileno(out_), bytes.data(), bytes.size()) < 0) {
    }
}

void TerminalFrontEnd::close(const Screen& final_screen) {
    if (!active_) return;
    active_ = false;
    const bool room = fits();
    endwin();
    if (shape_ != CursorShape::Unset) put(info_.cursor_reset);
    if (!title_shown_.empty()) put(info_.title_restore);
    remove_terminal_signals();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    // The final screen stays on the terminal, down to its last text; a
    // terminal too small for it gets nothing rather than wrapped lines.
    if (!room) return;
    int last = Screen::ROWS - 1;
    while (last > 0 && blank_row(final_screen, last)) --last;
    std::string out;
    for (int row = 0; row <= last; ++row) {
        std::string line;
        for (int col = 0; col < Screen::COLS; ++col)
            append_utf8(line, cp437_to_unicode(final_screen.at(row, col).ch));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + '\n';
    }
    std::fputs(out.c_str(), out_);
    std::fflush(out_);
}

void TerminalFrontEnd::wait_for_key(machine::Machine& m) {
    if (log_ != nullptr) log_->key_wait(m.screen, m.beeps);
    if (script_.type_next(m)) {
        check_signals();
        if (fits()) draw(m);
        return;
    }
    waiting_ = true;
    waiting_since_ = Clock::now();
    for (;;) {
        check_signals();
        if (!fits()) {
            show_too_small();
            too_small_keys(WAIT_MS);
            continue;
        }
        draw(m);
        if (handle(decoder_.next(WAIT_MS), m)) {
            waiting_ = false;
            return;
        }
    }
}

void TerminalFrontEnd::poll(machine::Machine& m) {
    check_signals();
    if (!fits()) {
        show_too_small();
        too_small_keys(0);
        return;
    }
    draw(m);
    // Type-ahead: keys that are already there go into the queue.
    for (;;) {
        const TermKey k = decoder_.next(0);
        if (k.kind == TermKey::Kind::None) break;
        handle(k, m);
    }
}

// At the "too small" notice only Esc counts, and at once: a sequence's
// bytes arrive together from a terminal at hand.
void TerminalFrontEnd::too_small_keys(int timeout_ms) {
    const TermKey k = decoder_.next(timeout_ms, 0);
    if (k.kind == TermKey::Kind::Closed) throw machine::HostExit{cli::STATUS_HANGUP};
    if (k.kind == TermKey::Kind::Key && k.key == machine::keys::ESC)
        throw machine::HostExit{cli::STATUS_QUIT};
}

void TerminalFrontEnd::beep(machine::Machine& /*m*/) {
    if (active_) ::beep();
}

void TerminalFrontEnd::program_exited(machine::Machine& m, int status) {
    if (log_ != nullptr) log_->program_exit(m.screen, m.beeps, status);
    if (active_ && fits()) draw(m);
}

// True when a key went into the queue.
bool TerminalFrontEnd::handle(const TermKey& k, machine::Machine& m) {
    switch (k.kind) {
    case TermKey::Kind::None: return false;
    case TermKey::Kind::Closed: throw machine::HostExit{cli::STATUS_HANGUP};
    case TermKey::Kind::DiskCycle:
        cycle_disk(m);
        waiting_since_ = Clock::now();
        draw(m);
        return false;
    case TermKey::Kind::Key: break;
    }
    // Ctrl+C is a key only once the program ignores break; before that it
    // ends the run, as the break handler would.
    if (k.key.ch == 0x03 && !m.break_ignored) throw machine::HostExit{cli::STATUS_QUIT};
    m.keyboard.push(k.key);
    return true;
}

void TerminalFrontEnd::check_signals() {
    if (const int sig = ending_signal(); sig != 0)
        throw machine::HostExit{cli::status_for_signal(sig)};
    if (take_resize()) {
        winsize ws{};
        if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resize_term(ws.ws_row, ws.ws_col);
        clear();
        full_redraw_ = true;
        too_small_shown_ = false;
    }
}

bool TerminalFrontEnd::fits() const {
    return LINES >= Screen::ROWS && COLS >= Screen::COLS;
}

void TerminalFrontEnd::show_too_small() {
    if (too_small_shown_) return;
    too_small_shown_ = true;
    full_redraw_ = true;
    erase();
    curs_set(0);
    attrset(A_NORMAL);
    mvprintw(0, 0, "This terminal is %d x %d; the installer needs 80 x 25.", COLS, LINES);
    mvprintw(1, 0, "Make it at least 80 columns wide and 25 lines high (26 lines");
    mvprintw(2, 0, "show the disks in the drives) to go on, or press Esc to quit.");
    refresh();
}

// The screen centred; the status line under it where there is a row for it.
void TerminalFrontEnd::layout() {
    status_row_ = LINES > Screen::ROWS;
    origin_row_ = (LINES - Screen::ROWS - (status_row_ ? 1 : 0)) / 2;
    origin_col_ = (COLS - Screen::COLS) / 2;
}

void TerminalFrontEnd::draw(machine::Machine& m) {
    const Screen& s = m.screen;
    if (full_redraw_) layout();
    const std::string overlay = overlay_text(m);
    if (overlay != overlay_shown_) full_redraw_ = true; // the row under it comes back
    const bool cursor_moved = s.cursor_row != cursor_row_ || s.cursor_col != cursor_col_ ||
                              cursor_level(s.cursor_type) != cursor_level_;
    const bool status_changed = status_row_ && m.drives.status_line() != status_shown_;
    if (s.version() == drawn_version_ && !full_redraw_ && !cursor_moved && !status_changed &&
        overlay == overlay_shown_) {
        show_cursor_shape(s.cursor_type);
        return;
    }
    if (full_redraw_) erase();
    for (int row = 0; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col) {
            const machine::Cell cell = s.at(row, col);
            if (full_redraw_ || !(cell == shown_.at(row, col))) {
                draw_cell(row, col, cell);
                shown_.at(row, col) = cell;
            }
        }
    shown_.cursor_row = s.cursor_row;
    shown_.cursor_col = s.cursor_col;
    if (status_row_ && (status_changed || full_redraw_)) draw_status(m);
    overlay_shown_ = overlay;
    draw_overlay();
    drawn_version_ = s.version();
    full_redraw_ = false;
    too_small_shown_ = false;
    cursor_row_ = s.cursor_row;
    cursor_col_ = s.cursor_col;
    cursor_level_ = cursor_level(s.cursor_type);
    const bool on_screen = Screen::inside(s.cursor_row, s.cursor_col);
    curs_set(on_screen ? cursor_level_ : 0);
    if (on_screen) move(origin_row_ + s.cursor_row, origin_col_ + s.cursor_col);
    refresh();
    show_cursor_shape(s.cursor_type);
    show_title(m);
}

void TerminalFrontEnd::draw_cell(int row, int col, machine::Cell cell) {
    const CellStyle st = style_for(cell.attr, caps_);
    attr_t a = A_NORMAL;
    if (st.bold) a |= A_BOLD;
    if (st.blink) a |= A_BLINK;
    if (st.reverse) a |= A_REVERSE;
    if (st.underline) a |= A_UNDERLINE;
    const wchar_t glyph[2] = {st.hidden ? L' ' : static_cast<wchar_t>(cp437_to_unicode(cell.ch)),
                              L'\0'};
    cchar_t cc;
    setcchar(&cc, glyph, a, st.pair, nullptr);
    // The bottom right cell cannot advance the cursor; curses reports that
    // as an error although the cell is written.
    mvadd_wch(origin_row_ + row, origin_col_ + col, &cc);
}

void TerminalFrontEnd::draw_status(machine::Machine& m) {
    status_shown_ = m.drives.status_line();
    std::string text = " " + status_shown_;
    if (disk_drive(m) != 0) text += "   " + std::string(DISK_KEY) + ": change disk";
    text.resize(Screen::COLS, ' ');
    attrset(A_REVERSE);
    mvaddstr(origin_row_ + Screen::ROWS, origin_col_, text.c_str());
    attrset(A_NORMAL);
}

// Over the bottom frame row, centred: only at 80 x 25, where there is no
// status line. A disk change shows for a moment; while the person waits
// and a drive has more than one disk, the key that changes it.
std::string TerminalFrontEnd::overlay_text(machine::Machine& m) const {
    if (status_row_) return {};
    if (!notice_.empty() && Clock::now() < notice_until_) return notice_;
    const char drive = disk_drive(m);
    if (waiting_ && drive != 0 && m.drives.disk_count(drive) > 1 &&
        Clock::now() - waiting_since_ >= HINT_AFTER)
        return " " + std::string(DISK_KEY) + " changes the disk in " + drive + ": (now " +
               drive_holds(m, drive) + ") ";
    return {};
}

void TerminalFrontEnd::draw_overlay() {
    if (overlay_shown_.empty()) return;
    const int width = static_cast<int>(overlay_shown_.size());
    attrset(A_REVERSE);
    mvaddstr(origin_row_ + BOTTOM_ROW, origin_col_ + (Screen::COLS - width) / 2,
             overlay_shown_.c_str());
    attrset(A_NORMAL);
}

// curs_set's visibility: a terminal that cannot set the cursor's shape
// shows the block as its "very visible" cursor (a block on the Linux
// console).
int TerminalFrontEnd::cursor_level(const machine::CursorType& t) const {
    if (!t.visible()) return 0;
    return t.block() && info_.cursor_block.empty() ? 2 : 1;
}

// The overtype cursor is a block, the insert cursor a line, where the
// terminal can set the cursor's shape.
void TerminalFrontEnd::show_cursor_shape(const machine::CursorType& t) {
    if (!t.visible() || info_.cursor_block.empty()) return;
    const CursorShape want = t.block() ? CursorShape::Block : CursorShape::Line;
    if (want == shape_) return;
    shape_ = want;
    put(want == CursorShape::Block ? info_.cursor_block : info_.cursor_underline);
}

// The window title names the disks in the drives.
void TerminalFrontEnd::show_title(machine::Machine& m) {
    if (info_.title_start.empty()) return;
    const std::string disks = m.drives.status_line();
    const std::string title = disks.empty() ? TITLE : std::string(TITLE) + " - " + disks;
    if (title == title_shown_) return;
    title_shown_ = title;
    put(info_.title_start + title + info_.title_end);
}

// The next disk, after the last one the drive is empty, then the first
// disk again.
void TerminalFrontEnd::cycle_disk(machine::Machine& m) {
    const char drive = disk_drive(m);
    if (drive == 0) {
        ::beep();
        return;
    }
    const int now = m.drives.inserted(drive);
    m.drives.insert(drive, now + 1 >= m.drives.disk_count(drive) ? -1 : now + 1);
    const std::string holds = drive_holds(m, drive);
    notice_ = " Drive " + std::string(1, drive) + ": " +
              (holds == "empty" ? "now empty" : "now holds " + holds) + "   (" +
              std::string(DISK_KEY) + ": next) ";
    notice_until_ = Clock::now() + NOTICE_TIME;
}

} // namespace frontend
