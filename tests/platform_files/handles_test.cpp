/*
 * Drives the low-level file calls, the rt_ ones that return -1 on failure and the OS/2 ones that
 * return an error code, against real files in a host folder tree. Files a test needs at the start
 * go into tree before boot() starts the machine and are then opened by DOS path: a1 and a2 are
 * disks for A:, c is drive C:. Both kinds of call share one handle table, so a handle from one is
 * passed to the other.
 */
#include "platform/file_handles.hpp"
#include "platform/os2.hpp"
#include "platform_files/files_fixture.hpp"

#include <filesystem>
#include <functional>
#include <vector>

TEST_F(FilesTest, LowLevelReadSeekAndLength) {
    tree.write("a1/data.bin", "0123456789");
    boot();
    const int h = rt_open("A:data.bin", RT_O_RDONLY | RT_O_BINARY);
    ASSERT_GE(h, 5);
    EXPECT_EQ(rt_filelength(h), 10);
    char buf[8] = {};
    EXPECT_EQ(rt_read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Two of the ten bytes are left from offset 8, so a read of eight returns the short count 2,
    // and the next one reports the end with 0.
    EXPECT_EQ(rt_lseek(h, 8, RT_SEEK_SET), 8);
    EXPECT_EQ(rt_read(h, buf, 8), 2);
    EXPECT_EQ(rt_read(h, buf, 8), 0); // end of file
    EXPECT_EQ(rt_lseek(h, -3, RT_SEEK_END), 7);
    // One back from 7 gives 6; 20 back from there would be -14, before the start, so that move is
    // refused.
    EXPECT_EQ(rt_lseek(h, -1, RT_SEEK_CUR), 6);
    EXPECT_EQ(rt_lseek(h, -20, RT_SEEK_CUR), -1);
    EXPECT_EQ(rt_lseek(h, 0, 9), -1);
    EXPECT_EQ(rt_close(h), 0);
    // A closed handle is gone for every call.
    const std::function<long()> calls[] = {
        [&] { return long{rt_read(h, buf, 1)}; },
        [&] { return rt_filelength(h); },
        [&] { return rt_lseek(h, 0, RT_SEEK_SET); },
        [&] { return long{rt_close(h)}; },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(rt_doserrno(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(rt_open("A:none.bin", RT_O_RDONLY), -1);
    EXPECT_EQ(rt_doserrno(), ERROR_FILE_NOT_FOUND);
}

// A handle's length follows what the machine writes through any handle,
// wherever the writes land.
TEST_F(FilesTest, LengthFollowsTheMachinesWrites) {
    tree.write("c/log.txt", "12345");
    boot();
    HFILE reader = 0;
    HFILE writer = 0;
    USHORT action = 0;
    ASSERT_EQ(DosOpen("C:\\LOG.TXT", &reader, &action, 0, 0, FILE_OPEN,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0),
              NO_ERROR);
    ASSERT_EQ(DosOpen("C:\\LOG.TXT", &writer, &action, 0, 0, FILE_OPEN,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, 0),
              NO_ERROR);
    EXPECT_EQ(rt_filelength(reader), 5);
    const auto put = [&](long at, const std::string& text) {
        ASSERT_EQ(rt_lseek(writer, at, RT_SEEK_SET), at);
        std::size_t written = 0;
        ASSERT_EQ(platform::write_file(writer, text.data(), text.size(), written), NO_ERROR);
    };
    // Starting from 5 bytes: eight at 0 give 8, two at 2 stay inside, one at 20 gives 21 across a
    // gap, and three at 21 give 24.
    const struct {
        long at;
        const char* text;
        long length;
    } steps[] = {{0, "abcdefgh", 8}, {2, "XY", 8}, {20, "!", 21}, {21, "end", 24}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        put(step.at, step.text);
        EXPECT_EQ(rt_filelength(writer), step.length);
        EXPECT_EQ(rt_filelength(reader), step.length);
        // The host file has grown while both handles are still open, so no write waits for a
        // close.
        EXPECT_EQ(std::filesystem::file_size(tree / "c/log.txt"),
                  static_cast<std::uintmax_t>(step.length));
    }
    EXPECT_EQ(DosClose(reader), NO_ERROR);
    EXPECT_EQ(DosClose(writer), NO_ERROR);
}

// Reads in pieces, with moves between them, give the file's bytes as they
// are at each read, also after another handle wrote into the part to come.
TEST_F(FilesTest, ReadsInPiecesGiveTheBytesThere) {
    std::string bytes;
    // The bytes run from '0' to 'z' and repeat after 75, so a read from a slightly wrong offset
    // gives other text.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('0' + i % 75);
    tree.write("c/data.bin", bytes);
    boot();
    const int r = rt_open("C:\\DATA.BIN", RT_O_RDONLY | RT_O_BINARY);
    ASSERT_GE(r, 5);
    HFILE w = 0;
    USHORT action = 0;
    ASSERT_EQ(DosOpen("C:\\DATA.BIN", &w, &action, 0, 0, FILE_OPEN,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0),
              NO_ERROR);
    char buf[128] = {};
    // A failed read becomes "error", so that it can't pass for the empty string of a read at the
    // end.
    const auto read = [&](unsigned n) {
        const int got = rt_read(r, buf, n);
        return got < 0 ? std::string("error") : std::string(buf, static_cast<std::size_t>(got));
    };
    EXPECT_EQ(read(10), bytes.substr(0, 10));
    EXPECT_EQ(rt_lseek(r, 5, RT_SEEK_CUR), 15);
    EXPECT_EQ(read(10), bytes.substr(15, 10));
    EXPECT_EQ(rt_lseek(r, -3, RT_SEEK_CUR), 22);
    EXPECT_EQ(read(5), bytes.substr(22, 5));
    // The reader now stands at 27 (22 plus 5), so bytes 29 to 31 lie just ahead of it. If its
    // handle gave out bytes it had read ahead, read(6) would return the old ones for 27 to 32.
    ASSERT_EQ(rt_lseek(w, 29, RT_SEEK_SET), 29);
    std::size_t written = 0;
    ASSERT_EQ(platform::write_file(w, "XYZ", 3, written), NO_ERROR);
    std::string now = bytes;
    now.replace(29, 3, "XYZ");
    EXPECT_EQ(read(6), now.substr(27, 6));
    EXPECT_EQ(rt_lseek(r, -10, RT_SEEK_END), 990);
    EXPECT_EQ(read(100), now.substr(990));
    EXPECT_EQ(read(100), "");
    EXPECT_EQ(rt_close(r), 0);
    EXPECT_EQ(DosClose(w), NO_ERROR);
}

TEST_F(FilesTest, TextModeReadTurnsCrLfIntoLf) {
    // The literal is split after \x1A because a hex escape takes in all hex digits that follow,
    // here the a and the f.
    tree.write("c/text.txt", std::string("one\r\ntwo\rthree\r\n\x1A"
                                         "after",
                                         21));
    boot();
    const int h = rt_open("C:\\TEXT.TXT", RT_O_RDONLY);
    ASSERT_GE(h, 5);
    std::string got;
    char buf[4];
    // Small reads put CR LF pairs across read boundaries.
    for (int n; (n = rt_read(h, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    // Without RT_O_BINARY a CR is dropped only before an LF, so the one after "two" stays. The
    // 0x1A byte ends the text, and nothing behind it is returned.
    EXPECT_EQ(got, "one\ntwo\rthree\n");
    rt_close(h);
}

TEST_F(FilesTest, HandleTableIsSharedWithHfiles) {
    boot();
    RtFile* f = rt_fopen("C:\\S.TXT", "w");
    ASSERT_NE(f, nullptr);
    const int h = rt_fileno(f);
    ASSERT_GE(h, 5);
    FILESTATUS st;
    EXPECT_EQ(DosQFileInfo(static_cast<HFILE>(h), 1, &st, sizeof st), NO_ERROR);
    EXPECT_EQ(rt_fileno(nullptr), -1);
    // Twenty handles per process, five of them the standard devices.
    std::vector<int> open;
    int next;
    while ((next = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY)) != -1) open.push_back(next);
    // 20 less the 5 devices, less the one that f holds, leaves 14.
    EXPECT_EQ(open.size(), 14u);
    EXPECT_EQ(rt_doserrno(), ERROR_TOO_MANY_OPEN_FILES);
    for (const int x : open) rt_close(x);
    rt_fclose(f);
}

TEST_F(FilesTest, DosOpenOnFiles) {
    tree.write("c/have.txt", "abc");
    boot();
    struct Case {
        const char* path;
        USHORT flags;
        USHORT mode;
        USHORT rc;
        USHORT action;
    };
    // The mode needs the 0x40: a row below asks for the same access without it and gets
    // ERROR_INVALID_PARAMETER.
    const USHORT rw = OPEN_ACCESS_READWRITE | 0x40;
    // The rows run in order on one have.txt: the create-only row fails because the file is there,
    // and the truncating row empties it for the check after the loop.
    const Case cases[] = {
        {"C:\\none.txt", FILE_OPEN, rw, ERROR_OPEN_FAILED, 0},
        {"C:\\have.txt", 0x0000 | FILE_CREATE, rw, ERROR_OPEN_FAILED, 0},
        {"C:\\have.txt", FILE_OPEN, rw, NO_ERROR, platform::FILE_EXISTED},
        {"C:\\new.txt", FILE_OPEN | FILE_CREATE, rw, NO_ERROR, platform::FILE_CREATED},
        {"C:\\have.txt", FILE_TRUNCATE, rw, NO_ERROR, platform::FILE_TRUNCATED},
        {"C:\\have.txt", 0x0003, rw, ERROR_INVALID_PARAMETER, 0},
        {"C:\\have.txt", FILE_OPEN, OPEN_ACCESS_READWRITE, ERROR_INVALID_PARAMETER, 0},
        {"C:\\have.txt", FILE_OPEN, OPEN_ACCESS_READWRITE | 0x50, ERROR_INVALID_PARAMETER, 0},
        {"C:\\nodir\\x.txt", FILE_CREATE, rw, ERROR_PATH_NOT_FOUND, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HFILE h = 0;
        USHORT action = 0;
        EXPECT_EQ(platform::open_file_handle(c.path, &h, &action, 0, 0, c.flags, c.mode), c.rc);
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(action, c.action);
            EXPECT_EQ(platform::close_file_handle(h), NO_ERROR);
        }
    }
    EXPECT_EQ(tree.read("c/have.txt"), "");
    EXPECT_EQ(platform::close_file_handle(3), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::close_file_handle(0x4000), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, DosOpenSharingAndInitialSize) {
    boot();
    HFILE a = 0;
    HFILE b = 0;
    USHORT action = 0;
    // The 100 is the size a newly made file starts with, so the host file has 100 bytes before
    // anything is written.
    ASSERT_EQ(platform::open_file_handle("C:\\LOCK.DAT", &a, &action, 100, 0,
                                         FILE_OPEN | FILE_CREATE,
                                         OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE),
              NO_ERROR);
    EXPECT_EQ(tree.read("c/LOCK.DAT").size(), 100u);
    // The lock belongs to the file, not to a spelling of its name: lower case is refused too, and
    // both ways of opening respect it until a is closed.
    EXPECT_EQ(rt_open("C:\\lock.dat", RT_O_RDONLY), -1);
    EXPECT_EQ(rt_doserrno(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(platform::open_file_handle("C:\\LOCK.DAT", &b, &action, 0, 0, FILE_OPEN,
                                         OPEN_ACCESS_READONLY | 0x40),
              ERROR_SHARING_VIOLATION);
    EXPECT_EQ(platform::close_file_handle(a), NO_ERROR);
    const int h = rt_open("C:\\lock.dat", RT_O_RDONLY);
    EXPECT_GE(h, 5);
    rt_close(h);
    // A start size beyond the disk fails like a full disk and leaves no file.
    machine::Machine& mm = *m;
    // Disks count from 0, so 1 puts a2 in the drive.
    mm.drives.insert('A', 1);
    // 400000 bytes are more than the 354 clusters of 1024 bytes, 362496 in all, that this disk
    // holds.
    EXPECT_EQ(platform::open_file_handle("A:\\HUGE.DAT", &b, &action, 400000, 0, FILE_CREATE,
                                         OPEN_ACCESS_WRITEONLY | 0x40),
              ERROR_DISK_FULL);
    EXPECT_FALSE(tree.exists("a2/HUGE.DAT"));
}
