/*
 * Builds the serial lines of the machine, passes calls on to them by port number and works out how
 * long a wait may last before they need service. Each line gets a link path in one shared folder
 * and a socket, either handed in or opened here. The folder has to outlive the lines, both at the
 * end and when construction fails.
 */
#include "machine/serial/serial_lines.hpp"

#include "machine/serial/direct_line.hpp"
#include "machine/serial/modem_line.hpp"
#include "machine/serial/tcp_socket.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace machine {

namespace {

// The longest a connection made at the start may take.
constexpr int CONNECT_TIMEOUT_MS = 10000;
// A program on a line may drop DTR (B0) at any time, which no descriptor
// announces: while the host waits, it looks this often.
constexpr int LINE_POLL_MS = 50;

// A socket handed in for the port is moved out of the map and nothing is opened. An invalid
// descriptor is an error only when a reason comes with it; a modem that does not listen returns
// neither.
template <class Config>
OwnedFd socket_for(LineSockets& opened, int n, const Config& config,
                   OwnedFd (*open)(const Config&, std::string&)) {
    if (auto it = opened.find(n); it != opened.end()) return std::move(it->second);
    std::string why;
    OwnedFd fd = open(config, why);
    if (!fd && !why.empty()) throw std::runtime_error("COM" + std::to_string(n) + ": " + why);
    return fd;
}

} // namespace

OwnedFd open_line_socket(const TcpLineConfig& config, std::string& why) {
    if (config.listen) return listen_socket(config.address, why);
    return connect_socket(config.address, CONNECT_TIMEOUT_MS, why);
}

OwnedFd open_modem_socket(const ModemConfig& config, std::string& why) {
    if (!config.listen) return {};
    return listen_socket(*config.listen, why);
}

SerialLines::SerialLines(const MachineConfig& cfg, LineSockets opened) {
    if (cfg.com_lines.empty() && cfg.com_modems.empty()) return;
    // The links live in a private folder, which a later run removes if this
    // one is killed.
    folder_ = PrivateFolder::make("tl5-lines-");
    if (!folder_)
        throw std::runtime_error("cannot make a folder for the serial lines: " +
                                 std::string(std::strerror(errno)));
    try {
        const auto link = [&](int n) { return folder_->path() + "/com" + std::to_string(n); };
        for (const auto& [n, line] : cfg.com_lines)
            lines_[n] = std::make_unique<DirectLine>(
                link(n), n, line, socket_for(opened, n, line, &open_line_socket), reporter_);
        for (const auto& [n, modem] : cfg.com_modems)
            lines_[n] = std::make_unique<ModemLine>(
                link(n), n, modem, socket_for(opened, n, modem, &open_modem_socket), reporter_);
    } catch (...) {
        // The destructor does not run when the constructor throws, so its order is repeated here:
        // lines, then folder.
        lines_.clear();
        folder_.reset();
        throw;
    }
}

SerialLines::~SerialLines() {
    // The lines first: their links are in the folder.
    lines_.clear();
    folder_.reset();
}

std::string SerialLines::path(int n) const {
    const auto it = lines_.find(n);
    return it == lines_.end() ? std::string{} : it->second->path();
}

// False also for a port without a line, so a caller that must tell the two apart asks has() first.
bool SerialLines::attend(int n) {
    const auto it = lines_.find(n);
    return it != lines_.end() && it->second->attend(LineClock::now());
}

StatusLines SerialLines::lines(int n) const {
    const auto it = lines_.find(n);
    return it == lines_.end() ? StatusLines{} : it->second->lines(LineClock::now());
}

// One reading of the clock serves all lines in a pass.
void SerialLines::service() {
    const LineTime now = LineClock::now();
    for (auto& [n, line] : lines_) line->service(now);
}

// The result never exceeds LINE_POLL_MS, even for an unlimited wait, so a wait may end before the
// caller's time is over. With 200 asked, the limit is 50, and a deadline 12.3 ms away makes it 13.
// Rounding up avoids waking just before the deadline; one already past gives 0.
int SerialLines::wait_ms(int timeout_ms) const {
    const LineTime now = LineClock::now();
    int timeout = timeout_ms < 0 ? LINE_POLL_MS : std::min(timeout_ms, LINE_POLL_MS);
    for (const auto& [n, line] : lines_) {
        if (const auto due = line->deadline(now)) {
            const auto left = std::chrono::ceil<Millis>(*due - now).count();
            timeout = std::clamp(static_cast<int>(left), 0, timeout);
        }
    }
    return timeout;
}

} // namespace machine
