// The port's device as the stand-in uses it, and the keyboard waited on
// with it. Natively the host device that the machine named for the port (a
// tty, or a serial line's pseudo-terminal) as a descriptor, and standard
// input; in the web build, where tl5prog runs inside the page's program, the
// end of the machine's serial line in memory and the machine's keyboard.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

namespace standin {

struct Ready;

class PortDevice {
  public:
    PortDevice() = default;
    ~PortDevice();
    PortDevice(const PortDevice&) = delete;
    PortDevice& operator=(const PortDevice&) = delete;

    // Takes the device for this program alone, non-blocking: 0, or the
    // errno of the failure (EBUSY: another program holds it; ENOTTY: it is
    // no terminal).
    int open(const std::string& path);
    void close();

    // 8 data bits, no parity, 1 stop bit, raw, at the rate; modem-status
    // lines ignored, so that a modem without carrier still takes commands;
    // DTR left raised when the device is closed. Empty, or why not.
    std::string set_line(long rate);
    // Raises DTR and RTS. False when the device has no modem-control lines
    // (a pseudo-terminal); `error` says so when raising them failed otherwise.
    bool raise_lines(std::string& error);
    // Drops what came in before now.
    void discard_input();

    // As read(2) and write(2) on a non-blocking descriptor: -1 with EAGAIN
    // while nothing can move, with EIO (or a read of 0) once the far end
    // has hung up.
    ssize_t write(const char* data, std::size_t n);
    ssize_t read(char* buf, std::size_t n);
    // Waits at most timeout_ms for the device to be ready for `events`
    // (POLLIN, POLLOUT) or hung up: poll(2)'s result.
    int wait(short events, int timeout_ms);

    // Drops DTR for a while (on a device without modem-control lines, by
    // the rate 0, which stands for it on a pseudo-terminal).
    void drop_dtr(bool modem_lines, std::chrono::milliseconds how_long);
    // DCD, when the device has modem-status lines.
    std::optional<bool> dcd() const;

  private:
    friend bool wait_keys_or_line(PortDevice* line, int timeout_ms, Ready& ready);

    std::string path_;
    int fd_ = -1; // in the web build, the generation of the line end held
};

// What a wait for the keyboard and the device found ready.
struct Ready {
    bool keys = false; // a key, or the end of the keyboard's input
    bool line = false; // the device's input, or its hang-up
};

// Waits at most timeout_ms for a key or (unless line is null) the device.
// False when the wait itself failed.
bool wait_keys_or_line(PortDevice* line, int timeout_ms, Ready& ready);

} // namespace standin
