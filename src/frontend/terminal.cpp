#include "frontend/terminal.hpp"

#include "frontend/cp437.hpp"
#include "frontend/terminal_signals.hpp"
#include "machine/machine.hpp"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <curses.h>
#include <langinfo.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace frontend {

namespace {

using machine::Screen;

constexpr int WAIT_MS = 200; // wake up this often to see signals and resizes
constexpr std::string_view DISK_HINT = "   Ctrl+F4 or F12: change disk";

void use_utf8_locale() {
    std::setlocale(LC_ALL, "");
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool blank_row(const Screen& s, int row) {
    for (int col = 0; col < Screen::COLS; ++col)
        if (s.at(row, col).ch != ' ' && s.at(row, col).ch != 0) return false;
    return true;
}

} // namespace

TerminalFrontEnd::TerminalFrontEnd(std::vector<ScriptItem> script, ScreenLog* log, bool monochrome)
    : script_(std::move(script)), log_(log), source_(STDIN_FILENO), decoder_(source_) {
    use_utf8_locale();
    if (tcgetattr(STDIN_FILENO, &saved_) != 0)
        throw std::runtime_error("stdin is not a terminal (use --headless)");
    if (newterm(nullptr, stdout, stdin) == nullptr)
        throw std::runtime_error("cannot use this terminal (check TERM)");
    active_ = true;
    install_terminal_signals(STDIN_FILENO, saved_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // keys are decoded from the bytes, see terminal_keys
    if (!monochrome && has_colors()) {
        start_color();
        caps_.colour = true;
        caps_.sixteen = COLORS >= 16 && COLOR_PAIRS > 128;
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < (caps_.sixteen ? 16 : 8); ++fg)
                init_pair(colour_pair(fg, bg, caps_), static_cast<short>(curses_colour(fg)),
                          static_cast<short>(curses_colour(bg)));
    }
    // The PC screen starts blank in light grey on black.
    for (int row = 0; row < Screen::ROWS; ++row)
        for (int col = 0; col < Screen::COLS; ++col) shown_.at(row, col) = machine::Cell{};
}

TerminalFrontEnd::~TerminalFrontEnd() {
    close(shown_);
}

void TerminalFrontEnd::close(const Screen& final_screen) {
    if (!active_) return;
    active_ = false;
    endwin();
    remove_terminal_signals();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    // The final screen stays on the terminal, down to its last text.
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
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

void TerminalFrontEnd::wait_for_key(machine::Machine& m) {
    if (log_ != nullptr) log_->key_wait(m.screen, m.beeps);
    if (play_script(m)) {
        draw(m);
        return;
    }
    for (;;) {
        check_signals();
        if (!fits()) {
            show_too_small();
            const TermKey k = decoder_.next(WAIT_MS);
            if (k.kind == TermKey::Kind::Closed) throw machine::HostExit{128 + SIGHUP};
            if (k.kind == TermKey::Kind::Key && k.key.scan == 0x01)
                throw machine::HostExit{QUIT_STATUS};
            continue;
        }
        draw(m);
        if (handle(decoder_.next(WAIT_MS), m)) return;
    }
}

void TerminalFrontEnd::poll(machine::Machine& m) {
    check_signals();
    if (!fits()) {
        show_too_small();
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

void TerminalFrontEnd::beep(machine::Machine& /*m*/) {
    if (active_) ::beep();
}

void TerminalFrontEnd::program_exited(machine::Machine& m, int status) {
    if (log_ != nullptr) log_->program_exit(m.screen, m.beeps, status);
    if (active_ && fits()) draw(m);
}

// Script keys first, as in a headless run; disk items change disks.
bool TerminalFrontEnd::play_script(machine::Machine& m) {
    while (next_ < script_.size()) {
        const ScriptItem& item = script_[next_++];
        if (item.kind == ScriptItem::Kind::Key) {
            m.keyboard.push(item.key);
            return true;
        }
        if (m.drives.is_removable(item.drive) && item.disk < m.drives.disk_count(item.drive))
            m.drives.insert(item.drive, item.disk);
    }
    return false;
}

// True when a key went into the queue.
bool TerminalFrontEnd::handle(const TermKey& k, machine::Machine& m) {
    switch (k.kind) {
    case TermKey::Kind::None: return false;
    case TermKey::Kind::Closed: throw machine::HostExit{128 + SIGHUP};
    case TermKey::Kind::DiskCycle:
        cycle_disk(m);
        draw(m);
        return false;
    case TermKey::Kind::Key: break;
    }
    // Ctrl+C is a key only once the program ignores break; before that it
    // ends the run, as the break handler would.
    if (k.key.ch == 0x03 && !m.break_ignored) throw machine::HostExit{QUIT_STATUS};
    m.keyboard.push(k.key);
    return true;
}

void TerminalFrontEnd::check_signals() {
    if (const int sig = ending_signal(); sig != 0) throw machine::HostExit{128 + sig};
    if (take_resize()) {
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resize_term(ws.ws_row, ws.ws_col);
        clear();
        full_redraw_ = true;
        too_small_shown_ = false;
    }
}

bool TerminalFrontEnd::fits() {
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
    mvprintw(1, 0, "Enlarge it to go on, or press Esc to quit.");
    refresh();
}

void TerminalFrontEnd::draw(machine::Machine& m) {
    const Screen& s = m.screen;
    const bool cursor_moved = s.cursor_row != cursor_row_ || s.cursor_col != cursor_col_ ||
                              s.cursor_type.visible() != cursor_visible_;
    const bool status_changed = LINES > Screen::ROWS && m.drives.status_line() != status_shown_;
    if (s.version() == drawn_version_ && !full_redraw_ && !cursor_moved && !status_changed) return;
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
    if (LINES > Screen::ROWS && (status_changed || full_redraw_)) draw_status(m);
    drawn_version_ = s.version();
    full_redraw_ = false;
    too_small_shown_ = false;
    cursor_row_ = s.cursor_row;
    cursor_col_ = s.cursor_col;
    cursor_visible_ = s.cursor_type.visible();
    const bool on_screen = Screen::inside(s.cursor_row, s.cursor_col);
    curs_set(cursor_visible_ && on_screen ? 1 : 0);
    if (on_screen) move(s.cursor_row, s.cursor_col);
    refresh();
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
    mvadd_wch(row, col, &cc);
}

void TerminalFrontEnd::draw_status(machine::Machine& m) {
    status_shown_ = m.drives.status_line();
    std::string text = " " + status_shown_ + std::string(DISK_HINT);
    if (static_cast<int>(text.size()) > COLS) text.resize(static_cast<std::size_t>(COLS));
    move(Screen::ROWS, 0);
    clrtoeol();
    attrset(A_REVERSE);
    mvaddstr(Screen::ROWS, 0, text.c_str());
    attrset(A_NORMAL);
}

// The current drive's disks if it is removable, else the first removable
// drive's: the next disk, after the last one the drive is empty, then the
// first disk again.
void TerminalFrontEnd::cycle_disk(machine::Machine& m) {
    char drive = m.drives.current_drive();
    if (!m.drives.is_removable(drive)) {
        drive = 0;
        for (const char letter : m.drives.letters())
            if (m.drives.is_removable(letter)) {
                drive = letter;
                break;
            }
    }
    if (drive == 0) {
        ::beep();
        return;
    }
    const int count = m.drives.disk_count(drive);
    const int now = m.drives.inserted(drive);
    m.drives.insert(drive, now + 1 >= count ? -1 : now + 1);
    if (LINES <= Screen::ROWS) ::beep(); // no status line to show it: at least a sound
}

} // namespace frontend
