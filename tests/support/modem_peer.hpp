// The modem at the far end of a pty pair: in a thread it reads what the
// program sends and answers each "AT" CR with "OK" (unless told not to).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace tl5test {

struct ModemManner {
    bool answers = true; // "OK" to each "AT" CR
};

class ModemPeer {
  public:
    // Throws when it cannot open path.
    explicit ModemPeer(const std::string& path, const ModemManner& manner = {});
    ~ModemPeer();
    ModemPeer(const ModemPeer&) = delete;
    ModemPeer& operator=(const ModemPeer&) = delete;

    // Everything read so far.
    std::string received();

  private:
    void run();

    int fd_ = -1;
    bool answers_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

} // namespace tl5test
