// A page has no pseudo-terminals: the join is a line end in memory that the
// programs running inside the host reach by its path (line_end.hpp). Its
// buffer towards the programs is as small as a pseudo-terminal's, so that the
// modem holds back what a program has not read yet.
#include "machine/serial/line_end.hpp"
#include "machine/serial/pty_join.hpp"

#include <algorithm>
#include <map>

namespace machine {

namespace {

constexpr std::size_t TO_PROGRAM_ROOM = 4096;

std::map<std::string, LineEnd>& ends() {
    static std::map<std::string, LineEnd> by_path;
    return by_path;
}

} // namespace

LineEnd* line_end(const std::string& path) {
    const auto it = ends().find(path);
    return it == ends().end() ? nullptr : &it->second;
}

PtyJoin::PtyJoin(std::string link) : link_(std::move(link)) {
    ends()[link_];
    open();
}

PtyJoin::~PtyJoin() {
    ends().erase(link_);
}

bool PtyJoin::is_open() const {
    const LineEnd* end = line_end(link_);
    return end != nullptr && end->open;
}

void PtyJoin::open() {
    LineEnd& end = ends()[link_];
    if (end.open) return;
    end = LineEnd{.generation = end.generation + 1, .open = true};
}

void PtyJoin::hang_up() {
    LineEnd& end = ends()[link_];
    end = LineEnd{.generation = end.generation, .open = false};
}

void PtyJoin::read(std::string& out, std::size_t room) {
    LineEnd* end = line_end(link_);
    if (end == nullptr || !end->open) return;
    const std::size_t n = std::min(room, end->from_program.size());
    out.append(end->from_program, 0, n);
    end->from_program.erase(0, n);
}

void PtyJoin::write(std::string& data) {
    LineEnd* end = line_end(link_);
    if (end == nullptr || !end->open) return;
    const std::size_t n =
        std::min(data.size(), TO_PROGRAM_ROOM - std::min(TO_PROGRAM_ROOM, end->to_program.size()));
    end->to_program.append(data, 0, n);
    data.erase(0, n);
}

int PtyJoin::fd() const {
    return -1;
}

bool PtyJoin::dtr() const {
    const LineEnd* end = line_end(link_);
    return end == nullptr || end->rate != 0;
}

std::uint32_t PtyJoin::rate() const {
    const LineEnd* end = line_end(link_);
    return end != nullptr && end->open ? end->rate : 0;
}

} // namespace machine
