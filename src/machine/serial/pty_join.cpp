/*
 * Keeps a raw pseudo-terminal for a serial line, with a symbolic link by which programs find its
 * slave side. read() and write() move bytes at the master without blocking, while dtr() and rate()
 * look at the terminal settings through a slave descriptor that the join keeps open itself.
 * hang_up() takes away the link and both descriptors, and a later open() makes a new pair under
 * the same link.
 */
#include "machine/serial/pty_join.hpp"

#include "machine/serial/tty_speed.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace machine {

namespace {

constexpr std::size_t READ_CHUNK = 4096;

// Must directly follow the failed call, because it reads errno.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("cannot make a pseudo-terminal for a serial line: " + what + ": " +
                             std::strerror(errno));
}

bool would_block(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

} // namespace

PtyJoin::PtyJoin(std::string link) : link_(std::move(link)) {
    open();
}

PtyJoin::~PtyJoin() {
    hang_up();
}

bool PtyJoin::is_open() const {
    return static_cast<bool>(master_);
}

int PtyJoin::fd() const {
    return master_.get();
}

void PtyJoin::open() {
    if (master_) return;
    OwnedFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!master) fail("posix_openpt");
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) fail("unlockpt");
    char name[128];
    if (::ptsname_r(master.get(), name, sizeof name) != 0) fail("ptsname");
    // O_NOCTTY keeps the slave from becoming this process's controlling terminal.
    OwnedFd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave) fail(name);
    // Raw from the start: an echoing line discipline would hand what the
    // line says straight back to it.
    termios t{};
    if (::tcgetattr(slave.get(), &t) != 0) fail("tcgetattr");
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    if (::tcsetattr(slave.get(), TCSANOW, &t) != 0) fail("tcsetattr");
    ::unlink(link_.c_str());
    // symlink() fails when the name exists, hence the unlink before it.
    if (::symlink(name, link_.c_str()) != 0) fail(link_);
    // Kept only after every step has succeeded; a throw earlier leaves is_open() false.
    master_ = std::move(master);
    slave_ = std::move(slave);
}

void PtyJoin::hang_up() {
    if (!master_) return;
    ::unlink(link_.c_str());
    slave_.reset();
    master_.reset();
}

void PtyJoin::read(std::string& out, std::size_t room) {
    char buf[READ_CHUNK];
    // Appends to out until nothing waits or room is used up: with room 5000, at most 4096 bytes
    // and then 904.
    while (master_ && room > 0) {
        const ssize_t n = ::read(master_.get(), buf, std::min(room, sizeof buf));
        if (n <= 0) return; // EAGAIN: nothing more now
        out.append(buf, static_cast<std::size_t>(n));
        room -= static_cast<std::size_t>(n);
    }
}

void PtyJoin::write(std::string& data) {
    while (master_ && !data.empty()) {
        const ssize_t n = ::write(master_.get(), data.data(), data.size());
        if (n < 0 && would_block(errno)) return;
        if (n <= 0) {
            // The master cannot fail while the join holds the slave; if it
            // does, what it cannot take is lost rather than kept forever.
            data.clear();
            return;
        }
        // Only what was taken is erased; the rest stays in data for the next call.
        data.erase(0, static_cast<std::size_t>(n));
    }
}

bool PtyJoin::dtr() const {
    termios t{};
    // B0 is the speed that means hang up. Without a slave, or when the query fails, DTR counts as
    // up, so neither looks like a drop.
    return !slave_ || ::tcgetattr(slave_.get(), &t) != 0 || ::cfgetospeed(&t) != B0;
}

std::uint32_t PtyJoin::rate() const {
    termios t{};
    if (!slave_ || ::tcgetattr(slave_.get(), &t) != 0) return 0;
    return rate_of_speed(::cfgetospeed(&t));
}

} // namespace machine
