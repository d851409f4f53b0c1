// What the machine's activity log hears of the files, directories, disks
// and keys that programs use through the platform.
#include "machine/drives/dos_stamp.hpp"
#include "machine/records/activity_log.hpp"
#include "platform/file_handles.hpp"
#include "platform/os2.hpp"
#include "platform_files/files_fixture.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

struct Heard : machine::ActivityListener {
    std::vector<std::string> events;
    std::vector<machine::FileChange> files;
    void key_taken(const machine::KeyStroke& k) override {
        events.push_back("key " + std::to_string(k.ch));
    }
    void disk_changed(const machine::DiskChange& c) override {
        events.push_back(std::string("disk ") + c.drive + " " + std::to_string(c.disk) + " " +
                         c.where.path);
    }
    void file_changed(const machine::FileChange& c) override {
        events.push_back(std::string(machine::change_name(c.kind)) + " " + c.dos);
        files.push_back(c);
    }
    void dir_made(const machine::DirMade& d) override { events.push_back("dir " + d.dos); }
};

struct Listening {
    bool digests = true; // changed files come with their SHA-256
};

class ActivityTest : public FilesTest {
  protected:
    machine::Machine& start(const Listening& listening = {}) {
        machine::Machine& mm = boot();
        mm.activity.add_listener(&heard);
        mm.activity.set_digests(listening.digests);
        return mm;
    }
    Heard heard;
};

// Opens, writes and closes in one go, since a file is told of at its close. A failed ASSERT_NE
// leaves only this helper, so the calling test runs on. The result of rt_fputs is not checked,
// which lets read mode with an empty text pass through here too.
void write_file(const char* path, const char* mode, const char* text) {
    RtFile* f = rt_fopen(path, mode);
    ASSERT_NE(f, nullptr) << path;
    rt_fputs(text, f);
    EXPECT_EQ(rt_fclose(f), 0);
}

} // namespace

TEST_F(ActivityTest, FilesAreToldWhenClosedWithWhatTheyHoldThen) {
    tree.write("c/old.txt", "old content");
    tree.write("c/keep.txt", "kept");
    start();
    write_file("C:\\new.txt", "wb", "hello");
    write_file("c:old.txt", "w", "");    // cut to nothing: replaced
    write_file("C:\\keep.txt", "r", ""); // only read: nothing to tell
    write_file("C:\\keep.txt", "a", ""); // opened to write, nothing written
    ASSERT_EQ(DosDelete("C:\\OLD.TXT", 0), NO_ERROR);
    EXPECT_NE(DosDelete("C:\\MISSING.TXT", 0), NO_ERROR);
    ASSERT_EQ(DosMkDir("C:\\TL5", 0), NO_ERROR);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"created C:\\NEW.TXT", "replaced C:\\OLD.TXT",
                                                      "removed C:\\OLD.TXT", "dir C:\\TL5"}));
    ASSERT_EQ(heard.files.size(), 3u);
    const machine::FileChange& made = heard.files[0];
    EXPECT_EQ(made.where.path, (tree / "c/new.txt"));
    EXPECT_EQ(made.bytes, 5u);
    // sha256sum of "hello"
    EXPECT_EQ(made.sha256, "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    EXPECT_EQ(heard.files[1].bytes, 0u);
    EXPECT_EQ(heard.files[1].sha256,
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_TRUE(heard.files[2].sha256.empty());
}

TEST_F(ActivityTest, AStampAloneIsARestampWithTheNewDateAndTime) {
    tree.write("c/tl5.exe", "program");
    start();
    HFILE hf = 0;
    USHORT action = 0;
    ASSERT_EQ(DosOpen("C:\\TL5.EXE", &hf, &action, 0, 0, FILE_OPEN,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 0),
              NO_ERROR);
    FILESTATUS st{};
    // Years since 1980 from bit 9 up, the month from bit 5, the day below: 5632 + 96 + 15 = 5743.
    st.fdateLastWrite.value = (11 << 9) | (3 << 5) | 15; // 1991-03-15
    // Seconds are stored in steps of two, so the 2 at the end means 4 seconds.
    st.ftimeLastWrite.value = (9 << 11) | (30 << 5) | 2; // 09:30:04
    ASSERT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&st), sizeof st), NO_ERROR);
    ASSERT_EQ(DosClose(hf), NO_ERROR);
    ASSERT_EQ(heard.files.size(), 1u);
    // The handle could write but only set a stamp, so the change is not a replacement, and the
    // size is still the 7 bytes of "program".
    EXPECT_EQ(heard.files[0].kind, machine::FileChangeKind::restamped);
    EXPECT_EQ(heard.files[0].dos_date, st.fdateLastWrite.value);
    EXPECT_EQ(heard.files[0].dos_time, st.ftimeLastWrite.value);
    EXPECT_EQ(heard.files[0].bytes, 7u);
}

TEST_F(ActivityTest, KeysAreToldWhenTakenAndDisksWhenChanged) {
    machine::Machine& mm = start();
    mm.keyboard.push({'a', 0x1E});
    mm.keyboard.push({'b', 0x30});
    EXPECT_TRUE(heard.events.empty()); // queued, not yet taken
    mm.read_key();
    mm.drives.insert('A', 1);
    machine::KeyStroke k;
    // Polling takes the key just as read_key does, so it is told as well.
    ASSERT_TRUE(mm.poll_key(k));
    mm.drives.insert('A', -1);
    // A key is told by its character code, 97 for 'a'. An emptied drive is disk -1 with no folder,
    // which leaves that line ending in a space.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"key 97", "disk A 1 " + (tree / "a2"),
                                                      "key 98", "disk A -1 "}));
}

// A file made in this run stays one file created, whatever is done to it
// before the run ends (the installer closes a file at the end of a disk and
// appends the rest from the next); one that was there before is replaced.
TEST_F(ActivityTest, AFileMadeInTheRunKeepsOneRecordWithWhatItHoldsAtTheEnd) {
    tree.write("c/old.txt", "old");
    machine::Machine& mm = start();
    write_file("C:\\PART.EXE", "wb", "first ");
    ASSERT_EQ(DosMkDir("C:\\TL5", 0), NO_ERROR);
    write_file("C:\\PART.EXE", "ab", "second");
    write_file("C:\\old.txt", "ab", "er");
    write_file("C:\\OLD.TXT", "ab", "!");
    ASSERT_EQ(DosDelete("C:\\PART.EXE", 0), NO_ERROR);
    write_file("C:\\PART.EXE", "wb", "again");
    EXPECT_EQ(heard.events, (std::vector<std::string>{
                                "created C:\\PART.EXE", "dir C:\\TL5", "created C:\\PART.EXE",
                                "replaced C:\\OLD.TXT", "replaced C:\\OLD.TXT",
                                "removed C:\\PART.EXE", "created C:\\PART.EXE"}));
    // supersedes marks a notice that takes the place of an earlier one for a file made in this
    // run. Only the second close of PART.EXE does so; index 4, the removal, is not looked at here.
    EXPECT_FALSE(heard.files[0].supersedes);
    EXPECT_TRUE(heard.files[1].supersedes);
    EXPECT_FALSE(heard.files[2].supersedes); // a file that was there before the run
    EXPECT_FALSE(heard.files[5].supersedes); // made again after its removal

    // The log keeps five records for the six notices, as the second PART.EXE notice updated the
    // first record: "first " and "second" make 12 bytes. OLD.TXT has a record for each close, the
    // first not checked for size and the second at 6 bytes for "older!". The removal ends the old
    // PART.EXE, so making it again adds a new record with the 5 bytes of "again".
    const auto& files = mm.activity.files();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0].kind, machine::FileChangeKind::created);
    EXPECT_EQ(files[0].bytes, 12u);
    EXPECT_EQ(files[0].sha256, heard.files[1].sha256);
    EXPECT_EQ(files[1].kind, machine::FileChangeKind::replaced);
    EXPECT_EQ(files[2].bytes, 6u);
    EXPECT_EQ(files[3].kind, machine::FileChangeKind::removed);
    EXPECT_EQ(files[4].kind, machine::FileChangeKind::created);
    EXPECT_EQ(files[4].bytes, 5u);
}

// Without digests the figures come from the file as it is closed: what was
// written through every handle, the stamp set last or the host's time of
// the last write, and none for a file whose disk was taken out.
TEST_F(ActivityTest, FiguresWithoutDigestsAreWhatTheClosedFileHolds) {
    machine::Machine& mm = start({.digests = false});
    const auto open = [](const char* path, USHORT flags) {
        HFILE hf = 0;
        USHORT action = 0;
        EXPECT_EQ(DosOpen(path, &hf, &action, 0, 0, flags,
                          OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, 0),
                  NO_ERROR)
            << path;
        return hf;
    };
    const auto put = [](HFILE hf, const std::string& text) {
        std::size_t written = 0;
        EXPECT_EQ(platform::write_file(hf, text.data(), text.size(), written), NO_ERROR);
    };
    FILESTATUS st{};
    st.fdateLastWrite.value = (11 << 9) | (3 << 5) | 15; // 1991-03-15
    st.ftimeLastWrite.value = (9 << 11) | (30 << 5) | 2; // 09:30:04
    const auto stamp = [&](HFILE hf) {
        EXPECT_EQ(DosSetFileInfo(hf, 1, reinterpret_cast<const BYTE*>(&st), sizeof st), NO_ERROR);
    };

    const HFILE stamped = open("C:\\STAMPED.TXT", FILE_CREATE);
    put(stamped, "0123456789");
    EXPECT_EQ(rt_lseek(stamped, 4, RT_SEEK_SET), 4);
    put(stamped, "ab");
    stamp(stamped);
    ASSERT_EQ(DosClose(stamped), NO_ERROR);

    // Stamped, then written again: the host's time of that write stands.
    const HFILE later = open("C:\\LATER.TXT", FILE_CREATE);
    stamp(later);
    put(later, "later");
    ASSERT_EQ(DosClose(later), NO_ERROR);

    // A second handle writes past the end the first one knows.
    const HFILE first = open("C:\\SHARED.TXT", FILE_CREATE);
    const HFILE second = open("C:\\SHARED.TXT", FILE_OPEN);
    put(first, "abc");
    EXPECT_EQ(rt_lseek(second, 10, RT_SEEK_SET), 10);
    put(second, "xyz");
    stamp(first);
    ASSERT_EQ(DosClose(first), NO_ERROR);
    ASSERT_EQ(DosClose(second), NO_ERROR);

    const HFILE gone = open("A:\\GONE.TXT", FILE_CREATE);
    put(gone, "gone");
    mm.drives.insert('A', 1);
    ASSERT_EQ(DosClose(gone), NO_ERROR);

    ASSERT_EQ(heard.files.size(), 5u);
    const machine::FileChange& s0 = heard.files[0];
    EXPECT_EQ(s0.bytes, 10u);
    EXPECT_EQ(s0.dos_date, st.fdateLastWrite.value);
    EXPECT_EQ(s0.dos_time, st.ftimeLastWrite.value);
    EXPECT_TRUE(s0.sha256.empty());

    struct stat host {};
    ASSERT_EQ(::stat((tree / "c/LATER.TXT").c_str(), &host), 0);
    const machine::DosStamp written = machine::to_dos_stamp(host.st_mtime);
    EXPECT_EQ(heard.files[1].bytes, 5u);
    EXPECT_EQ(heard.files[1].dos_date, written.date);
    EXPECT_EQ(heard.files[1].dos_time, written.time);

    EXPECT_EQ(heard.files[2].bytes, 13u);
    EXPECT_EQ(heard.files[2].dos_date, st.fdateLastWrite.value);
    EXPECT_EQ(heard.files[3].bytes, 13u);

    EXPECT_EQ(heard.files[4].dos, "A:\\GONE.TXT");
    EXPECT_EQ(heard.files[4].bytes, 0u);
    EXPECT_EQ(heard.files[4].dos_date, 0u);
}
