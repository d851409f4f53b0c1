// rt_doserrno: the DOS error that the last failing run-time call left.
#include "platform/errors.hpp"
#include "platform/rtl_dirs.hpp"

int rt_doserrno() {
    return platform::doserrno();
}
