/*
 * Checks how file times and sizes travel between host files and the DOS file status record. Tests
 * set host times with set_times, read them through DosQFileInfo, or write them with DosSetFileInfo
 * and look at the host file with stat. The helpers fdate and ftime build the packed values to
 * compare with, and local builds the matching host times. Where the zone matters, a LocalZone
 * comes first in the test, because local depends on the zone in force when it is called.
 */
#include "platform/os2.hpp"
#include "platform_files/files_fixture.hpp"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Local time in a zone three hours east of UTC, so that local and UTC differ.
class LocalZone {
  public:
    // The old value is copied before setenv, since the string getenv returns may not survive the
    // change. A separate flag tells an unset TZ from an empty one. In the POSIX form the sign is
    // reversed, so XST-3 lies east of UTC.
    LocalZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        had_ = std::getenv("TZ") != nullptr;
        ::setenv("TZ", "XST-3", 1);
        ::tzset();
    }
    // Runs even when an ASSERT leaves the test early, so later tests get their own zone back. An
    // unset TZ is removed again, not left as an empty string.
    ~LocalZone() {
        if (had_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::string saved_;
    bool had_ = false;
};

std::time_t local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative value lets mktime work out whether summer time applies.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

void set_times(const std::string& path, std::time_t atime, std::time_t mtime) {
    // The order is fixed by utimensat: access time first, then modification time. Nanoseconds are
    // zero, so whole seconds compare exactly.
    const timespec t[2] = {{atime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

// Year since 1980, month and day take 7, 4 and 5 bits: 1991-03-15 is (11 << 9) + (3 << 5) + 15 =
// 5743. Nothing is range-checked, which lets tests build impossible dates such as month 13.
USHORT fdate(int y, int mo, int d) {
    return static_cast<USHORT>(((y - 1980) << 9) | (mo << 5) | d);
}
// Seconds are stored in units of two, so an odd second is rounded down: 7 becomes 3 units, which
// reads as 6.
USHORT ftime(int h, int mi, int s) {
    return static_cast<USHORT>((h << 11) | (mi << 5) | (s / 2));
}

} // namespace

TEST_F(FilesTest, QueryFileStatusInLocalTime) {
    LocalZone zone;
    const std::string mdm = tree.write("a1/tl5.mdm", std::string(1000, 'm'));
    // The access time has an odd second on purpose; it is expected back as 18:30:06.
    set_times(mdm, local(1991, 4, 2, 18, 30, 7), local(1991, 3, 15, 9, 0, 0));
    ASSERT_EQ(local(1991, 3, 15, 9, 0, 0), 669016800); // 06:00 UTC
    boot();
    const int h = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY);
    ASSERT_GE(h, 5);
    FILESTATUS st;
    // A field the call fails to fill would keep this pattern and not pass by chance as zero.
    std::memset(&st, 0xEE, sizeof st);
    ASSERT_EQ(DosQFileInfo(static_cast<HFILE>(h), 1, &st, sizeof st), NO_ERROR);
    EXPECT_EQ(st.fdateLastWrite.value, fdate(1991, 3, 15));
    EXPECT_EQ(st.ftimeLastWrite.value, ftime(9, 0, 0));
    EXPECT_EQ(st.fdateLastAccess.value, fdate(1991, 4, 2));
    EXPECT_EQ(st.ftimeLastAccess.value, ftime(18, 30, 6));
    // The creation stamp is expected to repeat the last write, as no separate time is given for
    // it.
    EXPECT_EQ(st.fdateCreation.value, st.fdateLastWrite.value);
    EXPECT_EQ(st.ftimeCreation.value, st.ftimeLastWrite.value);
    EXPECT_EQ(st.cbFile, 1000u);
    // 1000 bytes need two clusters, hence 1024.
    EXPECT_EQ(st.cbFileAlloc, 1024u); // 512-byte clusters on a 1.2M disk
    EXPECT_EQ(st.attrFile & 0x01, 0);

    EXPECT_EQ(DosQFileInfo(static_cast<HFILE>(h), 2, &st, sizeof st), ERROR_INVALID_LEVEL);
    // The size is judged against the whole record, so a buffer too small for it is refused
    // outright, with no partial fill.
    EXPECT_EQ(DosQFileInfo(static_cast<HFILE>(h), 1, &st, 21), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQFileInfo(4, 1, &st, sizeof st), ERROR_INVALID_HANDLE);
    rt_close(h);
}

// The host would note the read in the access time (relatime does, for one
// older than a day); a DOS read leaves every stamp as it was.
TEST_F(FilesTest, ReadingAFileKeepsItsAccessTime) {
    const std::string mdm = tree / "a1/tl5.mdm";
    const std::string batch = tree.write("c/go.bat", "rem\r\n");
    // Both files get the same old access time, one to be read through a handle and the other
    // through read_whole, so both ways of reading are covered.
    const std::time_t then = local(1995, 6, 1, 12, 0, 0);
    set_times(mdm, then, local(1991, 3, 15, 9, 0, 0));
    set_times(batch, then, local(1991, 3, 15, 9, 0, 0));
    boot();
    const int h = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY);
    ASSERT_GE(h, 0);
    char buf[64];
    EXPECT_GT(rt_read(h, buf, sizeof buf), 0);
    rt_close(h);
    std::string whole;
    EXPECT_TRUE(m->drives.read_whole(m->drives.resolve("C:\\GO.BAT"), whole).ok());
    EXPECT_EQ(whole, "rem\r\n");
    for (const std::string& path : {mdm, batch}) {
        struct stat st {};
        // The handle is already closed here, so a stamp changed by the close would be noticed as
        // well.
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_atime, then) << path;
    }
}

TEST_F(FilesTest, TimesBefore1980AreClamped) {
    const std::string old = tree.write("c/old.txt", "x");
    // Time 0 is in 1970, or the last hours of 1969 in zones west of UTC. The year field counts
    // from 1980 and cannot hold either, so the earliest DOS date at midnight is expected.
    set_times(old, 0, 0);
    boot();
    const int h = rt_open("C:old.txt", RT_O_RDONLY);
    FILESTATUS st;
    ASSERT_EQ(DosQFileInfo(static_cast<HFILE>(h), 1, &st, sizeof st), NO_ERROR);
    EXPECT_EQ(st.fdateLastWrite.value, fdate(1980, 1, 1));
    EXPECT_EQ(st.ftimeLastWrite.value, 0);
    rt_close(h);
}

TEST_F(FilesTest, StampCopiedToAWrittenFileRoundTrips) {
    LocalZone zone;
    const std::string mdm = tree / "a1/tl5.mdm";
    // Both times have even seconds, so the two-second units lose nothing and the round trip can be
    // exact.
    set_times(mdm, local(1991, 4, 2, 18, 30, 6), local(1991, 3, 15, 9, 0, 0));
    boot();
    const int src = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY);
    FILESTATUS stamp;
    ASSERT_EQ(DosQFileInfo(static_cast<HFILE>(src), 1, &stamp, sizeof stamp), NO_ERROR);
    rt_close(src);

    RtFile* f = rt_fopen("C:\\TL5.EXE", "wb");
    ASSERT_NE(f, nullptr);
    rt_fputs("program", f);
    // The text must reach the file before it is stamped. Left in the buffer, it would be written
    // by rt_fclose, and that later write could replace the stamp.
    rt_fflush(f);
    const auto hf = static_cast<HFILE>(rt_fileno(f));
    ASSERT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&stamp), sizeof stamp), NO_ERROR);
    EXPECT_EQ(rt_fclose(f), 0);
    struct stat st {};
    ASSERT_EQ(::stat((tree / "c/TL5.EXE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, local(1991, 3, 15, 9, 0, 0));
    EXPECT_EQ(st.st_atime, local(1991, 4, 2, 18, 30, 6));
}

TEST_F(FilesTest, SetFileInfoArgumentsAndZeroFields) {
    LocalZone zone;
    const std::string path = tree.write("c/f.txt", "x");
    set_times(path, local(2000, 1, 2, 3, 4, 6), local(2001, 5, 6, 7, 8, 10));
    boot();
    RtFile* f = rt_fopen("C:\\F.TXT", "ab");
    const auto hf = static_cast<HFILE>(rt_fileno(f));
    // All fields start at zero, and only the last-write pair is filled in. A zero date with a zero
    // time means leave that stamp alone.
    FILESTATUS in{};
    in.fdateLastWrite.value = fdate(1995, 12, 31);
    in.ftimeLastWrite.value = ftime(23, 59, 58);
    // Zero last-access date and time: the access time stays.
    ASSERT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&in), sizeof in), NO_ERROR);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mtime, local(1995, 12, 31, 23, 59, 58));
    EXPECT_EQ(st.st_atime, local(2000, 1, 2, 3, 4, 6));

    struct Case {
        USHORT date;
        USHORT time;
    };
    // The rows are month 13, 30 February, 29 February in a year that is not a leap year, hour 24
    // and day 0. All fit their bit fields, so only a calendar check can refuse them.
    for (const Case& c :
         {Case{fdate(1995, 13, 1), 0}, Case{fdate(1995, 2, 30), 0}, Case{fdate(1995, 2, 29), 0},
          Case{fdate(1996, 1, 1), ftime(24, 0, 0)}, Case{fdate(1996, 1, 0), 0}}) {
        in.fdateLastWrite.value = c.date;
        in.ftimeLastWrite.value = c.time;
        EXPECT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&in), sizeof in),
                  ERROR_INVALID_PARAMETER)
            << c.date;
    }
    // 1996 is a leap year, so this date is valid and the refusal must come from the creation date.
    // The time is still 0 from the last row.
    in.fdateLastWrite.value = fdate(1996, 2, 29);
    in.fdateCreation.value = fdate(1995, 13, 1); // a creation stamp is judged too
    EXPECT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&in), sizeof in),
              ERROR_INVALID_PARAMETER);
    in.fdateCreation.value = 0;
    EXPECT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&in), sizeof in), NO_ERROR);
    EXPECT_EQ(DosSetFileInfo(hf, 2, reinterpret_cast<const BYTE*>(&in), sizeof in),
              ERROR_INVALID_LEVEL);
    EXPECT_NE(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&in), 10), NO_ERROR);
    EXPECT_EQ(DosSetFileInfo(99, 1, reinterpret_cast<const BYTE*>(&in), sizeof in),
              ERROR_INVALID_HANDLE);
    rt_fclose(f);

    // Setting times needs a handle that may write.
    const int ro = rt_open("C:\\F.TXT", RT_O_RDONLY);
    // The same record was accepted a moment ago, so the refusal is due to the read-only handle.
    EXPECT_EQ(
        DosSetFileInfo(static_cast<HFILE>(ro), 1, reinterpret_cast<const BYTE*>(&in), sizeof in),
        ERROR_ACCESS_DENIED);
    rt_close(ro);
    // And a disk that may be written.
    m->drives.insert('A', 2);
    // This handle is read-only too, yet the write-protect code is expected, so the disk is judged
    // before the handle's access.
    const int wp = rt_open("A:\\TL5.MDM", RT_O_RDONLY);
    EXPECT_EQ(
        DosSetFileInfo(static_cast<HFILE>(wp), 1, reinterpret_cast<const BYTE*>(&in), sizeof in),
        ERROR_WRITE_PROTECT);
    rt_close(wp);
}

TEST_F(FilesTest, InjectedFailuresFailTheCall) {
    // The names must be in cfg before boot. rt_open is not among them, so it still supplies a good
    // handle and the failure below belongs to DosQFileInfo itself.
    cfg.failing_calls = {"DosQFileInfo", "DosQFSInfo", "rt_fopen"};
    boot();
    const int h = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY);
    ASSERT_GE(h, 5);
    FILESTATUS st;
    EXPECT_EQ(DosQFileInfo(static_cast<HFILE>(h), 1, &st, sizeof st), 31);
    BYTE raw[18];
    EXPECT_EQ(DosQFSInfo(0, 1, raw, sizeof raw), 31);
    EXPECT_EQ(rt_fopen("C:\\X", "w"), nullptr);
    // The run-time call reports failure by a null pointer, so the code has to be fetched
    // separately.
    EXPECT_EQ(rt_doserrno(), 31);
    rt_close(h);
}
