/*
 * These tests drive the rt_ stream calls with DOS paths and then look at the host folders behind
 * the drives, so what a call reports and what lands on disk are checked separately. Files and cfg
 * are usually prepared first, because boot() builds the machine from cfg and binds it to the
 * platform before a stream is opened. Drive A: shows one of the folders a1 to a3, chosen by a
 * zero-based disk index, and C: shows the folder c. Many cases depend on bytes waiting in a
 * stream's buffer, so failures often surface at a later put, flush or close.
 */
#include "platform/os2.hpp"
#include "platform_files/files_fixture.hpp"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Gives 0 for a missing or unreadable file as well as for an empty one, so a check for 0 says only
// that no bytes have arrived.
std::uint64_t host_size(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

} // namespace

TEST_F(FilesTest, TextAndBinaryModes) {
    boot();
    struct Case {
        const char* mode;
        const char* before; // file content first
        const char* after;
    };
    // Every case writes the same four characters, a \n b \n. Text modes send each \n out as \r\n,
    // so "w" leaves 6 bytes where "wb" leaves 4. The append modes keep "old" in front, and the
    // nullptr case shows that "a" also creates a file that is not there.
    const Case cases[] = {
        {"w", "old", "a\r\nb\r\n"},    {"wb", "old", "a\nb\n"},    {"w+", "old", "a\r\nb\r\n"},
        {"a", "old", "olda\r\nb\r\n"}, {"ab", "old", "olda\nb\n"}, {"a", nullptr, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.before != nullptr)
            tree.write("c/out.txt", c.before);
        else
            std::filesystem::remove(tree / "c/out.txt");
        m->drives.recheck(); // the host changed the folder between cases
        RtFile* f = rt_fopen("C:\\out.txt", c.mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(rt_fputc('a', f), 'a');
        EXPECT_EQ(rt_fputc('\n', f), '\n');
        EXPECT_EQ(rt_fputs("b\n", f), 0);
        EXPECT_EQ(rt_fclose(f), 0);
        EXPECT_EQ(tree.read("c/out.txt"), c.after);
    }
    // The last case left out.txt in place, so the bad mode string is what makes these opens fail,
    // not a missing file.
    EXPECT_EQ(rt_fopen("C:\\OUT.TXT", "x"), nullptr);
    EXPECT_EQ(rt_doserrno(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(rt_fopen("C:\\OUT.TXT", "rq"), nullptr);
}

// Follows the host file's size to see when the buffer goes out. 2047 bytes leave it at 0 and the
// next makes it 2048. Of the 2049 that follow, 2048 fill a second block (4096) and one waits for
// the flush (4097). The five characters of "42-ok" go out at the close, which gives 4102.
TEST_F(FilesTest, CallerBufferGoesOutInWholeBlocks) {
    boot();
    char buf[2048];
    RtFile* f = rt_fopen("C:\\BLOCKS.BIN", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(rt_setvbuf(f, buf, RT_IOFBF, sizeof buf), 0);
    const std::string host = tree / "c/BLOCKS.BIN";
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(rt_fputc(i & 0xFF, f), i & 0xFF);
    EXPECT_EQ(host_size(host), 0u);
    rt_fputc(0xFF, f); // the 2048th byte fills the buffer
    EXPECT_EQ(host_size(host), 2048u);
    for (int i = 0; i < 2049; ++i) rt_fputc('x', f);
    EXPECT_EQ(host_size(host), 4096u);
    EXPECT_EQ(rt_fflush(f), 0);
    EXPECT_EQ(host_size(host), 4097u);
    EXPECT_EQ(rt_fprintf(f, "%d-%s", 42, "ok"), 5);
    EXPECT_EQ(rt_fclose(f), 0);
    const std::string data = tree.read("c/BLOCKS.BIN");
    ASSERT_EQ(data.size(), 4102u);
    // Plain char may be signed, in which case byte 0xFF would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(data[255]), 255);
    EXPECT_EQ(data.substr(4097), "42-ok");
}

TEST_F(FilesTest, UnbufferedAndBadBufferRequests) {
    boot();
    RtFile* f = rt_fopen("C:\\NOBUF.TXT", "wb");
    ASSERT_NE(f, nullptr);
    // A fully buffered request of size 0 and an unknown buffering type are both refused, and
    // neither may spoil the stream: the valid request after them has to succeed.
    EXPECT_NE(rt_setvbuf(f, nullptr, RT_IOFBF, 0), 0);
    EXPECT_NE(rt_setvbuf(f, nullptr, 7, 16), 0);
    ASSERT_EQ(rt_setvbuf(f, nullptr, RT_IONBF, 0), 0);
    rt_fputc('z', f);
    // Read before the close, so the byte must have reached the host during the put itself.
    EXPECT_EQ(tree.read("c/NOBUF.TXT"), "z");
    EXPECT_EQ(rt_fclose(f), 0);
    EXPECT_EQ(rt_fclose(f), RT_EOF); // already closed
}

TEST_F(FilesTest, FullDiskFailsThePutThatOverflows) {
    // The 360K disk holds 354 clusters of 1 KB; leave three of them free.
    tree.write("a2/filler.bin", std::string(351 * 1024, 'f'));
    // Disk index 1 is the second disk of the drive, the folder a2 that was just filled.
    boot().drives.insert('A', 1);
    char buf[2048];
    RtFile* f = rt_fopen("A:\\BIG.BIN", "wb");
    ASSERT_NE(f, nullptr);
    rt_setvbuf(f, buf, RT_IOFBF, sizeof buf);
    // The first 2048 bytes go out and 2047 more fit in the buffer, which makes 4095. Put number
    // 4096 forces the second write and fails. The limit of 10000 ends the loop if no put ever
    // fails.
    int accepted = 0;
    while (rt_fputc('d', f) != RT_EOF && accepted < 10000) ++accepted;
    // The first buffer fits; the second holds 1024 bytes more than there is room for.
    EXPECT_EQ(accepted, 4095);
    EXPECT_EQ(rt_doserrno(), ERROR_DISK_FULL);
    // The failure stays with the stream, so the flush and the close report it too. The part of the
    // second block that had room is still written: 2048 + 1024 = 3072 bytes.
    EXPECT_EQ(rt_fflush(f), RT_EOF);
    EXPECT_EQ(rt_fclose(f), RT_EOF);
    EXPECT_EQ(tree.read("a2/BIG.BIN").size(), 3u * 1024);
    BYTE raw[18];
    // Drive number 1 is A:, and level 1 asks for the allocation figures that FSALLOCATE describes.
    ASSERT_EQ(DosQFSInfo(1, 1, raw, sizeof raw), NO_ERROR);
    FSALLOCATE info;
    std::memcpy(&info, raw, sizeof info);
    EXPECT_EQ(info.cUnitAvail, 0u);
}

TEST_F(FilesTest, FixedDriveWithGivenFreeSpaceFillsUp) {
    // drives[1] is C:, the second drive the fixture adds. The figure has to be set before boot(),
    // which builds the machine from cfg.
    cfg.drives[1].medium.free = 8192;
    boot();
    RtFile* f = rt_fopen("C:\\X.BIN", "wb");
    ASSERT_NE(f, nullptr);
    int accepted = 0;
    while (rt_fputc('d', f) != RT_EOF && accepted < 20000) ++accepted;
    // No buffer is set here, so the exact count depends on the stream's own one. The test only
    // demands that fewer than 512 puts beyond the free space are accepted, and that the file ends
    // at exactly 8192 bytes.
    EXPECT_LT(accepted, 8192 + 512);
    rt_fclose(f);
    EXPECT_EQ(tree.read("c/X.BIN").size(), 8192u);
}

TEST_F(FilesTest, OpenFailuresRememberTheDosError) {
    // The link leads out of the disk's folder and the pipe is no regular file. An ordinary host
    // open for reading on a pipe without a writer would block, so the PIPE case must be refused
    // before it comes to that.
    std::filesystem::create_directory_symlink(tree / "outside", tree / "a1/out");
    ASSERT_EQ(::mkfifo((tree / "a1/pipe").c_str(), 0600), 0);
    boot();
    struct Case {
        const char* path;
        const char* mode;
        int error;
    };
    const Case cases[] = {
        {"A:\\missing.txt", "r", ERROR_FILE_NOT_FOUND},
        {"A:\\nodir\\x.txt", "w", ERROR_PATH_NOT_FOUND},
        {"A:\\..\\x.txt", "w", ERROR_PATH_NOT_FOUND},
        {"A:\\out\\x.txt", "w", ERROR_PATH_NOT_FOUND},
        {"A:\\", "r", ERROR_ACCESS_DENIED},
        {"Q:\\x.txt", "w", ERROR_INVALID_DRIVE},
        {"A:\\a?.txt", "w", ERROR_PATH_NOT_FOUND},
        {"A:\\PIPE", "r", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rt_fopen(c.path, c.mode), nullptr);
        EXPECT_EQ(rt_doserrno(), c.error);
    }
    EXPECT_TRUE(std::filesystem::is_empty(tree / "outside"));
    // A host path is a DOS path on the current drive, never the host's file.
    EXPECT_EQ(rt_fopen(((tree / "outside") + "/x.txt").c_str(), "w"), nullptr);
    // The current drive is A:, the start drive, and its disk has no folders of those names, hence
    // a path error.
    EXPECT_EQ(rt_doserrno(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::is_empty(tree / "outside"));
}

TEST_F(FilesTest, WriteProtectedAndEmptyDrives) {
    machine::Machine& mm = boot();
    mm.drives.insert('A', 2);
    RtFile* r = rt_fopen("A:tl5.mdm", "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(rt_fputc('x', r), RT_EOF); // a read stream takes no bytes
    rt_fclose(r);
    // The existing and the new name must give the same error in each mode, so write protection is
    // reported even where a file would first have to be created.
    for (const char* mode : {"w", "wb", "a", "ab", "w+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(rt_fopen("A:\\tl5.mdm", mode), nullptr);
        EXPECT_EQ(rt_doserrno(), ERROR_WRITE_PROTECT);
        EXPECT_EQ(rt_fopen("A:\\new.txt", mode), nullptr);
        EXPECT_EQ(rt_doserrno(), ERROR_WRITE_PROTECT);
    }
    EXPECT_EQ(tree.read("a3/tl5.mdm"), "protected");
    EXPECT_FALSE(tree.exists("a3/new.txt"));

    // Index -1 leaves the drive empty. Streams and plain handles must then report the same error.
    mm.drives.insert('A', -1);
    EXPECT_EQ(rt_fopen("A:tl5.mdm", "rb"), nullptr);
    EXPECT_EQ(rt_doserrno(), ERROR_NOT_READY);
    EXPECT_EQ(rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY), -1);
    EXPECT_EQ(rt_doserrno(), ERROR_NOT_READY);
}

TEST_F(FilesTest, DiskSwappedUnderAnOpenStream) {
    machine::Machine& mm = boot();
    RtFile* f = rt_fopen("A:\\OUT.BIN", "wb");
    ASSERT_NE(f, nullptr);
    // The byte only waits in the buffer, so the disk is changed before anything of it was written.
    rt_fputc('1', f);
    mm.drives.insert('A', 1);
    // The bytes must not land on the other disk.
    EXPECT_EQ(rt_fflush(f), RT_EOF);
    EXPECT_EQ(rt_doserrno(), 34);
    rt_fclose(f);
    EXPECT_FALSE(tree.exists("a2/OUT.BIN"));
    EXPECT_EQ(tree.read("a1/OUT.BIN"), "");
}

TEST_F(FilesTest, CreatingInAnotherCaseOpensTheExistingFile) {
    tree.write("c/tl5/Readme.TXT", "old text");
    boot();
    RtFile* f = rt_fopen("C:\\TL5\\README.txt", "w");
    ASSERT_NE(f, nullptr);
    rt_fputs("new", f);
    ASSERT_EQ(rt_fclose(f), 0);
    EXPECT_EQ(tree.read("c/tl5/Readme.TXT"), "new");
    std::size_t files = 0;
    // On a host that tells case apart, creating README.txt by its literal name would leave a
    // second file beside Readme.TXT. The count catches that, which reading the old name alone
    // would not.
    for (const auto& e : std::filesystem::directory_iterator(tree / "c/tl5")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    // A new file keeps the case it was given, cut to 8.3.
    f = rt_fopen("c:\\tl5\\ins_$$$", "w");
    ASSERT_NE(f, nullptr);
    rt_fclose(f);
    EXPECT_TRUE(tree.exists("c/tl5/ins_$$$"));
    f = rt_fopen("C:\\TL5\\LongName.Text", "w");
    ASSERT_NE(f, nullptr);
    rt_fclose(f);
    EXPECT_TRUE(tree.exists("c/tl5/LongName.Tex"));
}

TEST_F(FilesTest, ProgramEndFlushesAndClosesEverything) {
    boot();
    RtFile* f = rt_fopen("C:\\PENDING.TXT", "w");
    ASSERT_NE(f, nullptr);
    rt_fputs("line\n", f);
    const int h = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY);
    ASSERT_GE(h, 5);
    // The stream f and the handle h were opened outside this program, yet its end must flush and
    // close them as well. rt_exit does not return, so the status is 3 and not the 0 below it.
    const int status = platform::run_program([] {
        RtFile* g = rt_fopen("C:\\EXIT.TXT", "wb");
        rt_fputs("bye", g);
        rt_exit(3);
        return 0;
    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(tree.read("c/PENDING.TXT"), "line\r\n");
    EXPECT_EQ(tree.read("c/EXIT.TXT"), "bye");
    FILESTATUS st;
    // Asking the system call about the handle shows that it is closed beneath the runtime too, not
    // just forgotten by the stream table.
    EXPECT_EQ(DosQFileInfo(static_cast<HFILE>(h), 1, &st, sizeof st), ERROR_INVALID_HANDLE);
    EXPECT_EQ(rt_fclose(f), RT_EOF);
}

TEST_F(FilesTest, FullRootDirectoryRefusesNewFiles) {
    for (int i = 1; i < 112; ++i) tree.write("a2/f" + std::to_string(i)); // and marker.bin
    // f1 to f111 and marker.bin make 112 entries, all that the root directory of a 360K disk can
    // hold. The refusal comes as access denied, not as a full disk.
    boot().drives.insert('A', 1);
    EXPECT_EQ(rt_fopen("A:\\NEW.TXT", "w"), nullptr);
    EXPECT_EQ(rt_doserrno(), ERROR_ACCESS_DENIED);
    RtFile* f = rt_fopen("A:\\F1", "w"); // an existing entry needs no new slot
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rt_fclose(f), 0);
}

TEST_F(FilesTest, BytesStayWithTheirStreamAndClosedOrReadOnlyStreamsTakeNone) {
    tree.write("c/in.txt", "in");
    boot();
    char buf_a[2048];
    char buf_b[2048];
    char buf_r[2048];
    RtFile* a = rt_fopen("C:\\A.BIN", "wb");
    RtFile* b = rt_fopen("C:\\B.BIN", "wb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    rt_setvbuf(a, buf_a, RT_IOFBF, sizeof buf_a);
    rt_setvbuf(b, buf_b, RT_IOFBF, sizeof buf_b);
    // The puts alternate so that each one changes stream. Both buffers go out at 2048 bytes, and
    // the 952 left in each wait for its own close. Closing b must leave those of a alone, which
    // then takes one more byte and ends at 3001.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(rt_fputc('a', a), 'a');
        ASSERT_EQ(rt_fputc('b', b), 'b');
    }
    EXPECT_EQ(rt_fclose(b), 0);
    EXPECT_EQ(rt_fputc('x', b), RT_EOF); // the stream just written is gone
    EXPECT_EQ(rt_fputc('a', a), 'a');
    EXPECT_EQ(rt_fclose(a), 0);
    EXPECT_EQ(tree.read("c/A.BIN"), std::string(3001, 'a'));
    EXPECT_EQ(tree.read("c/B.BIN"), std::string(3000, 'b'));

    RtFile* r = rt_fopen("C:\\IN.TXT", "r");
    ASSERT_NE(r, nullptr);
    rt_setvbuf(r, buf_r, RT_IOFBF, sizeof buf_r);
    // Tried twice, since the first refusal must not change the stream so that the second put gets
    // through.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rt_fputc('x', r), RT_EOF);
        EXPECT_EQ(rt_doserrno(), ERROR_ACCESS_DENIED);
    }
    rt_fclose(r);
    EXPECT_EQ(tree.read("c/in.txt"), "in");
}

TEST_F(FilesTest, InjectedPutFailureTakesNoByte) {
    cfg.failing_calls = {"rt_fputc"};
    boot();
    char buf[2048];
    RtFile* f = rt_fopen("C:\\OUT.BIN", "wb");
    ASSERT_NE(f, nullptr);
    rt_setvbuf(f, buf, RT_IOFBF, sizeof buf);
    EXPECT_EQ(rt_fputc('x', f), RT_EOF);
    EXPECT_EQ(rt_fputc('y', f), RT_EOF);
    // Unlike a failed write, the injected failure leaves no error on the stream: nothing was
    // buffered, so the close succeeds and the file is empty.
    EXPECT_EQ(rt_fclose(f), 0);
    EXPECT_EQ(tree.read("c/OUT.BIN"), "");
}

TEST_F(FilesTest, DiskFolderGoneUnderAnOpenStreamTakesNoMore) {
    boot();
    char buf[2048];
    RtFile* f = rt_fopen("A:\\X.BIN", "wb");
    ASSERT_NE(f, nullptr);
    rt_setvbuf(f, buf, RT_IOFBF, sizeof buf);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(rt_fputc('d', f), 'd');
    std::filesystem::remove_all(tree / "a1");
    // The first 2048 bytes went out while the folder was there. These 2047 only enter the buffer,
    // so they are still accepted, and the loss shows at the put that fills it.
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(rt_fputc('d', f), 'd');
    EXPECT_EQ(rt_fputc('d', f), RT_EOF);
    EXPECT_EQ(rt_doserrno(), ERROR_DISK_FULL);
    EXPECT_EQ(rt_fclose(f), RT_EOF);
}
