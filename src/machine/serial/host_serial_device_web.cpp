// A page has no serial devices of its host: a --com-device option naming one
// is refused when it is read, as any unusable option is. The only devices a
// port can have there are the ends of the machine's own serial lines (the
// modem), which the COM device holds as a program would: one holder at a
// time, for the generation of the line it opened.
#include "machine/serial/host_serial_device.hpp"
#include "machine/serial/line_end.hpp"

#include <cerrno>

namespace machine {

namespace {

constexpr const char* NO_DEVICES = "host serial devices cannot be reached from the web build";

// The end this generation of the line, or nullptr once it has hung up.
LineEnd* held_end(const std::string& path, int generation) {
    LineEnd* end = line_end(path);
    return end != nullptr && static_cast<int>(end->generation) == generation ? end : nullptr;
}

} // namespace

std::string com_device_variable(int n) {
    return "TL5_COM" + std::to_string(n) + "_DEVICE";
}

std::string check_host_serial_device(const std::string& /*path*/) {
    return NO_DEVICES;
}

int open_exclusive_tty(const std::string& /*path*/) {
    errno = ENODEV;
    return -1;
}

void close_exclusive_tty(int /*fd*/) {}

HostSerialDevice::HostSerialDevice(std::string path) : path_(std::move(path)) {}

HostSerialDevice::~HostSerialDevice() {
    if (LineEnd* end = opens_ > 0 ? held_end(path_, fd_) : nullptr) end->held = false;
}

bool HostSerialDevice::available() const {
    if (is_open()) return true;
    const LineEnd* end = line_end(path_);
    return end != nullptr && end->open && !end->held;
}

DeviceOutcome HostSerialDevice::open() {
    if (opens_ == 0) {
        LineEnd* end = line_end(path_);
        if (end == nullptr || !end->open) return DeviceOutcome{ENOENT};
        if (end->held) return DeviceOutcome{EBUSY};
        end->held = true;
        fd_ = static_cast<int>(end->generation);
    }
    ++opens_;
    return {};
}

void HostSerialDevice::close() {
    if (opens_ == 0) return;
    if (--opens_ == 0) {
        if (LineEnd* end = held_end(path_, fd_)) end->held = false;
        fd_ = -1;
    }
}

std::uint32_t HostSerialDevice::bit_rate() const {
    const LineEnd* end = opens_ > 0 ? held_end(path_, fd_) : nullptr;
    return end != nullptr && end->open ? end->rate : 0;
}

} // namespace machine
