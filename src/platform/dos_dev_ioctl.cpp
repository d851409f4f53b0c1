// DosDevIOCtl: of the device controls, the bit rate of a COM device.
#include "machine/machine.hpp"
#include "platform/file_handles.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

#include <cstring>

USHORT DosDevIOCtl(void* pvData, void* /*pvParms*/, USHORT usFunction, USHORT usCategory,
                   HFILE hDevice) {
    if (platform::injected_failure("DosDevIOCtl")) return ERROR_GEN_FAILURE;
    machine::Machine& m = platform::current_machine();
    const machine::SerialHardware::DeviceOpen* open = m.serial.device_handle(hDevice);
    if (open == nullptr)
        return platform::file_handle(hDevice) != nullptr ? ERROR_INVALID_FUNCTION
                                                         : ERROR_INVALID_HANDLE;
    if (usCategory != IOCTL_ASYNC || usFunction != ASYNC_GETBAUDRATE) return ERROR_INVALID_FUNCTION;
    if (pvData == nullptr) return ERROR_INVALID_PARAMETER;
    const std::uint32_t rate = m.serial.bit_rate(open->port);
    // A host device whose settings cannot be read does not answer.
    if (rate == 0) return ERROR_GEN_FAILURE;
    // The answer is one word; a rate beyond it cannot be reported.
    if (rate > 0xFFFF) return ERROR_INVALID_PARAMETER;
    const auto word = static_cast<USHORT>(rate);
    std::memcpy(pvData, &word, sizeof word);
    return NO_ERROR;
}
