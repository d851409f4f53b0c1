/*
 * Exercises DosOpen, DosDevIOCtl and DosClose on COM port names. A name that matches a present
 * port gives a device handle, from 0x4000 up, while another name falls through to the file
 * services and their lower handles. The tests open through open_port, then check sharing, the bit
 * rate query and the handle's end of life. Ports stay taken until closed, so the order of opens
 * and closes is part of what is checked.
 */
#include "device_fixture.hpp"
#include "platform/bios.hpp"
#include "platform/os2.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

using devices_test::Bound;

namespace {

constexpr USHORT ANY_FAILURE = 0xFFFF; // a name that is no device goes to the file services
constexpr USHORT OPEN_MODE = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;

// Opens with the settings most tests want: existing port, read and write, others denied. The
// action result is dropped because no test here looks at it.
USHORT open_port(const char* name, HFILE& h, USHORT flags = FILE_OPEN, USHORT mode = OPEN_MODE) {
    USHORT action = 0;
    return DosOpen(name, &h, &action, 0, 0, flags, mode, 0);
}

// One row of the open table; rc is the exact code expected, or ANY_FAILURE where the file services
// choose the code.
struct OpenCase {
    const char* name;
    const char* device;
    USHORT flags;
    USHORT mode;
    USHORT rc;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const OpenCase& c) {
    return os << c.name;
}

// On an OS/2 machine with COM1 and COM2, COM3 busy.
const OpenCase OPEN_CASES[] = {
    {"com1", "COM1", FILE_OPEN, OPEN_MODE, NO_ERROR},
    {"lower_case", "com2", FILE_OPEN, OPEN_MODE, NO_ERROR},
    {"busy", "COM3", FILE_OPEN, OPEN_MODE, ERROR_SHARING_VIOLATION},
    {"absent", "COM4", FILE_OPEN, OPEN_MODE, ANY_FAILURE},
    {"absent_two_digits", "COM12", FILE_OPEN, OPEN_MODE, ANY_FAILURE},
    {"no_number", "COM", FILE_OPEN, OPEN_MODE, ANY_FAILURE},
    {"other_name", "MODEM", FILE_OPEN, OPEN_MODE, ANY_FAILURE},
    {"trailing_junk", "COM1X", FILE_OPEN, OPEN_MODE, ANY_FAILURE},
    {"fail_if_exists", "COM1", FILE_CREATE, OPEN_MODE, ERROR_OPEN_FAILED},
    {"bad_sharing_mode", "COM1", FILE_OPEN, OPEN_ACCESS_READWRITE, ERROR_INVALID_PARAMETER},
};

class ComOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ComOpen, OpensOnlyPortsThatExistAndAreFree) {
    const OpenCase& c = GetParam();
    machine::MachineConfig cfg = devices_test::os2_config();
    // Makes COM3 present but taken, which must be told apart from COM4, which is not there at all.
    cfg.busy_com_ports = {3};
    Bound b(cfg);
    HFILE h = 0;
    const USHORT rc = open_port(c.device, h, c.flags, c.mode);
    if (c.rc == ANY_FAILURE)
        EXPECT_NE(rc, NO_ERROR);
    else
        EXPECT_EQ(rc, c.rc);
    // Only a successful open yields a handle to check and close; h means nothing after a failure.
    if (rc == NO_ERROR) {
        EXPECT_GE(h, 0x4000);
        EXPECT_EQ(DosClose(h), NO_ERROR);
    }
}

// The case name becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ComOpen, ::testing::ValuesIn(OPEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComDevice, BitRateQueryAnswersOnAnOpenPortOnly) {
    Bound b(devices_test::os2_config());
    HFILE h = 0;
    ASSERT_EQ(open_port("COM2", h), NO_ERROR);
    USHORT rate = 0;
    EXPECT_EQ(DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h), NO_ERROR);
    EXPECT_EQ(rate, 9600);
    // The next three calls each spoil one argument of the query that just worked: the function,
    // the category, then the result pointer.
    EXPECT_EQ(DosDevIOCtl(&rate, nullptr, 0x62, IOCTL_ASYNC, h), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, 5, h), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosDevIOCtl(nullptr, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h),
              ERROR_INVALID_PARAMETER);
    ASSERT_EQ(DosClose(h), NO_ERROR);
    // The same query that worked before the close must now fail on the handle itself, and so must
    // a second close.
    EXPECT_EQ(DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);
}

TEST(ComDevice, BitRateFollowsTheControllersDivisor) {
    Bound b(devices_test::os2_config());
    // Setting bit 7 of the line control register turns 0x3F8 and 0x3F9 into the low and high
    // divisor bytes. 115200 / 48 = 2400.
    outp(0x3FB, 0x83);
    outp(0x3F8, 48); // 2400 bit/s
    outp(0x3F9, 0);
    // Clears bit 7 again so that the two ports return to their normal use; the divisor stays.
    outp(0x3FB, 0x03);
    HFILE h = 0;
    ASSERT_EQ(open_port("COM1", h), NO_ERROR);
    USHORT rate = 0;
    EXPECT_EQ(DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h), NO_ERROR);
    EXPECT_EQ(rate, 2400);
    DosClose(h);
}

TEST(ComDevice, ExclusiveOpenKeepsOthersOutUntilClosed) {
    Bound b(devices_test::os2_config());
    HFILE first = 0, second = 0;
    ASSERT_EQ(open_port("COM1", first), NO_ERROR);
    EXPECT_EQ(open_port("COM1", second), ERROR_SHARING_VIOLATION);
    const USHORT shared = OPEN_ACCESS_READONLY | 0x0040; // deny none
    EXPECT_EQ(open_port("COM1", second, FILE_OPEN, shared), ERROR_SHARING_VIOLATION)
        << "the first open denies reading";
    // The lock is per port: COM2 opens while COM1 is held, under a handle of its own.
    HFILE other = 0;
    ASSERT_EQ(open_port("COM2", other), NO_ERROR);
    EXPECT_NE(other, first);
    ASSERT_EQ(DosClose(first), NO_ERROR);
    // Closing the first handle must free COM1 for the very mode that was refused above.
    ASSERT_EQ(open_port("COM1", second), NO_ERROR);
    DosClose(second);
    DosClose(other);
}

TEST(ComDevice, BusyPortsAreOnlyBusyUnderOs2) {
    machine::MachineConfig cfg;
    // COM2 is listed as busy, yet the open succeeds because this configuration does not ask for
    // OS/2.
    cfg.busy_com_ports = {2};
    Bound b(cfg);
    HFILE h = 0;
    EXPECT_EQ(open_port("COM2", h), NO_ERROR);
    DosClose(h);
}

TEST(ComDevice, NameWithoutADeviceIsAFile) {
    // The process id in the folder name keeps test processes that run at the same time apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tl5-comdev-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "COM4") << "not a port";
    {
        // Drive C: is mapped to the folder and made the start drive, so the bare name COM4
        // resolves to the file written above.
        machine::MachineConfig cfg = devices_test::os2_config();
        machine::DriveConfig c;
        c.letter = 'C';
        c.medium.path = dir.string();
        cfg.drives = {c};
        cfg.start_drive = 'C';
        Bound b(cfg);
        HFILE h = 0;
        ASSERT_EQ(open_port("COM4", h, FILE_OPEN, OPEN_ACCESS_READONLY | 0x0040), NO_ERROR);
        EXPECT_LT(h, 0x4000);
        USHORT rate = 0;
        // While the file is open its handle is valid but has no serial functions; after the close
        // the same call reports a bad handle instead.
        EXPECT_EQ(DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h),
                  ERROR_INVALID_FUNCTION);
        EXPECT_EQ(DosClose(h), NO_ERROR);
        EXPECT_EQ(DosDevIOCtl(&rate, nullptr, ASYNC_GETBAUDRATE, IOCTL_ASYNC, h),
                  ERROR_INVALID_HANDLE);
    }
    // The block above has ended, so the machine that used the folder is gone before it is deleted.
    std::filesystem::remove_all(dir);
}

} // namespace
