// A COM port backed by a serial device of the host (a tty or a
// pseudo-terminal). The machine takes it for itself only while a program
// has it open, and takes it exclusively: TIOCEXCL keeps other openers out,
// an advisory lock tells cooperating programs (and root, whom TIOCEXCL does
// not stop) that it is in use.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

// The environment variable through which programs started on the machine
// learn which host device COMn is (TL5_COM2_DEVICE for COM2).
std::string com_device_variable(int n);

// Whether PATH can back a COM port: empty when it can, else why not. A
// device held by another program still can (it is merely busy now).
std::string check_host_serial_device(const std::string& path);

struct DeviceOutcome {
    int host_errno = 0; // EBUSY when another program holds the device
    bool ok() const { return host_errno == 0; }
};

class HostSerialDevice {
  public:
    explicit HostSerialDevice(std::string path);
    ~HostSerialDevice();
    HostSerialDevice(const HostSerialDevice&) = delete;
    HostSerialDevice& operator=(const HostSerialDevice&) = delete;

    const std::string& path() const { return path_; }

    // Whether the device could be opened now: it is there, is a terminal
    // and no other program holds it. Always true while this machine has it.
    bool available() const;

    // Takes the device exclusively; further opens share the first until
    // the last is closed.
    DeviceOutcome open();
    void close();
    bool is_open() const { return opens_ > 0; }

    // The current bit rate of the open device from its termios, 0 when
    // it cannot be read.
    std::uint32_t bit_rate() const;

  private:
    std::string path_;
    int fd_ = -1; // in the web build, the generation of the line end held
    int opens_ = 0;
};

// Opens PATH for this process alone (TIOCEXCL and an exclusive flock),
// non-blocking and without becoming its controlling terminal. Returns the
// descriptor, or -1 with errno set (EBUSY when another program holds it,
// ENOTTY when it is no terminal).
int open_exclusive_tty(const std::string& path);

// Gives up what open_exclusive_tty took and closes the descriptor.
void close_exclusive_tty(int fd);

} // namespace machine
