// A page has no serial devices of its host: a --com-device option is refused
// when it is read, as any unusable option is, and nothing can open one.
#include "machine/serial/host_serial_device.hpp"

#include <cerrno>

namespace machine {

namespace {

constexpr const char* NO_DEVICES = "host serial devices cannot be reached from the web build";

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

HostSerialDevice::~HostSerialDevice() = default;

bool HostSerialDevice::available() const {
    return false;
}

DeviceOutcome HostSerialDevice::open() {
    return DeviceOutcome{ENODEV};
}

void HostSerialDevice::close() {}

std::uint32_t HostSerialDevice::bit_rate() const {
    return 0;
}

} // namespace machine
