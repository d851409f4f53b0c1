// The far end of a TCP line in a test: it listens on a loopback port of its
// own, sends a banner to each caller, echoes what it receives (unless told
// not to), and keeps everything it received. One caller at a time; a thread
// serves it, and every wait is bounded in time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tl5test {

struct PeerManner {
    std::string banner{};         // sent first to each caller
    bool echo = true;             // what comes in goes back
    bool hang_up_at_once = false; // closes after the banner
    bool answers_at = false;      // "OK" to each "AT" CR, as a modem at the far end of a cable
};

class TcpPeer {
  public:
    explicit TcpPeer(PeerManner manner = {});
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    std::uint16_t port() const { return port_; }
    // "127.0.0.1:PORT"
    std::string address() const;

    std::string received();
    int callers() const { return callers_; }
    // Waits until what it received holds text; false after ms.
    bool wait_for(std::string_view text, int ms = 5000);
    // Waits until the caller has hung up; false after ms.
    bool wait_for_hang_up(int ms = 5000);
    // Sends to the caller now.
    void send(std::string_view bytes);
    // Closes the caller's connection (waiting for one, if none is there yet).
    void hang_up();

  private:
    void run();

    PeerManner manner_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> callers_{0};
    std::atomic<bool> connected_{false};
    std::atomic<bool> hang_up_{false};
    std::mutex mutex_;
    std::string received_;
    std::string to_send_;
    std::thread thread_;
};

// A loopback port on which nothing listens: a call to it is refused.
std::uint16_t unused_port();

} // namespace tl5test
