/*
 * A thread polls the device and logs what it reads under a mutex, while the test's thread takes
 * copies of the log. The destructor raises the stop flag, joins the thread and closes the
 * descriptor last, since the thread uses it until then.
 */
#include "support/modem_peer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace tl5test {

namespace {
constexpr char COMMAND[] = "AT\r";
constexpr char ANSWER[] = "\r\nOK\r\n";
} // namespace

ModemPeer::ModemPeer(const std::string& path, const ModemManner& manner)
    : answers_(manner.answers) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    thread_ = std::thread([this] { run(); });
}

ModemPeer::~ModemPeer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
}

std::string ModemPeer::received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void ModemPeer::run() {
    std::size_t answered_up_to = 0;
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buf, static_cast<std::size_t>(n));
        for (std::size_t at; (at = received_.find(COMMAND, answered_up_to)) != std::string::npos;) {
            // Moving past each match answers a command once. The search runs over the whole log,
            // so a command split between two reads is still found.
            answered_up_to = at + sizeof COMMAND - 1;
            if (answers_ && ::write(fd_, ANSWER, sizeof ANSWER - 1) < 0) break;
        }
    }
}

} // namespace tl5test
