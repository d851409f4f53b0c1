// Another process that holds a terminal device as a program using the port
// would: TIOCEXCL and an exclusive flock, until the holder is destroyed.
#pragma once

#include <string>
#include <sys/types.h>

namespace tl5test {

class DeviceHolder {
  public:
    explicit DeviceHolder(const std::string& path); // throws when it cannot hold it
    ~DeviceHolder();                                // lets go and waits for the process
    DeviceHolder(const DeviceHolder&) = delete;
    DeviceHolder& operator=(const DeviceHolder&) = delete;

  private:
    void release();

    pid_t pid_ = -1;
    int release_fd_ = -1; // closing it tells the holder to let go
};

} // namespace tl5test
