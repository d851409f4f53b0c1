// A program started in a directory of an image runs in a private host
// folder: the directory's files go there with their dates, and what the
// program changed comes back, judged by mtools and fsck.fat.
#include "machine/drives/drives.hpp"
#include "machine/mount.hpp"
#include "machine/programs/program_folder.hpp"
#include "support/fat_tools.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;
using tl5test::mcopy_to;
using tl5test::mtype;
using tl5test::run_external;

// 2001-02-03 04:05:06 local time: a stamp DOS can hold exactly.
std::time_t a_stamp() {
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from zero, so 101 and 1 mean February 2001.
    tm.tm_year = 101;
    tm.tm_mon = 1;
    tm.tm_mday = 3;
    tm.tm_hour = 4;
    tm.tm_min = 5;
    tm.tm_sec = 6;
    // A negative tm_isdst leaves it to mktime to work out whether summer time applies, so the
    // stamp is 04:05:06 on the local clock in any time zone.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// A file that can't be examined gives -1, which never equals a_stamp(), so a missing file fails
// the comparison instead of passing unseen.
std::time_t mtime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// Each test gets a fresh 720K image mounted as C: with TL5 as the current directory. The tests
// stage that directory, change the host folder as a program would, call write_back() and then read
// the image from outside with mtools.
class ProgramFolderTest : public testing::Test {
  protected:
    // The image is filled by mtools before Drives mounts it, so the mounted volume starts with all
    // the files in place. A change made to the image behind the mount later needs a rescan.
    void SetUp() override {
        img = dir / "c.img";
        tl5test::make_fat_image(img, 720);
        // One mmd call makes both directories, the parent named before its child.
        run_external({"mmd", "-i", img, "::TL5", "::TL5/SUB"});
        put("TL5/INS_$$$", "COM2\r\n");
        put("TL5/KEEP.TXT", "kept");
        put("TL5/GONE.TXT", "to go");
        put("TL5/SUB/DEEP.TXT", "stays below");
        put("TL5/RO.TXT", "read only");
        run_external({"mattrib", "-i", img, "+r", "::TL5/RO.TXT"});
        machine::MachineConfig cfg;
        machine::DriveConfig c = machine::fixed_drive('C', "");
        // The drive is configured with an empty path and then given the image as its medium.
        c.medium = machine::image_medium(img);
        cfg.drives.push_back(c);
        cfg.start_drive = 'C';
        drives = std::make_unique<machine::Drives>(cfg, machine::mount_media(cfg.drives));
        drives->select_drive('C');
        // stage() resolves ".", so the current directory set here decides which directory is
        // staged.
        ASSERT_EQ(drives->change_dir("C:\\TL5"), NO_ERROR);
    }

    // Copies content into the image under the name dos, by way of a host file "src" that each call
    // overwrites. The host file is dated before the copy, because the copy takes its date from
    // there.
    void put(const std::string& dos, const std::string& content) {
        const std::string src = dir.write("src", content);
        const utimbuf times{a_stamp(), a_stamp()};
        ::utime(src.c_str(), &times);
        mcopy_to(img, src, dos);
    }

    // Stages the current directory of C:. A failure is recorded here but doesn't end the test, so
    // callers check the pointer before they use it.
    std::unique_ptr<machine::ProgramFolder> stage() {
        machine::FsResult error;
        auto folder = machine::ProgramFolder::stage(*drives, drives->resolve("."), error);
        EXPECT_TRUE(error.ok()) << error.dos << " " << error.host_errno;
        return folder;
    }

    // Staged with the host's temporary folder at temp.
    std::unique_ptr<machine::ProgramFolder> stage_in(const std::string& temp) {
        const char* saved = std::getenv("TMPDIR");
        // The value is copied because setenv may overwrite the storage getenv pointed to. After
        // this the pointer serves only to tell a variable that was unset from one that was empty.
        const std::string saved_value = saved != nullptr ? saved : "";
        ::setenv("TMPDIR", temp.c_str(), 1);
        // Only this one staging sees the changed TMPDIR; the old state is back before the folder
        // is returned.
        auto folder = stage();
        if (saved != nullptr)
            ::setenv("TMPDIR", saved_value.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        return folder;
    }

    tl5test::TempDir dir;
    std::string img;
    std::unique_ptr<machine::Drives> drives;
};

TEST_F(ProgramFolderTest, ChangesComeBackAndTheFolderGoes) {
    std::string path;
    {
        // The inner scope ends the folder's life before the checks on the image, so its removal
        // from the host can be checked right after.
        auto folder = stage();
        ASSERT_NE(folder, nullptr);
        path = folder->path();
        // The plain files, in lower case, with their dates; no subdirectory.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"gone.txt", "ins_$$$", "keep.txt", "ro.txt"}));
        EXPECT_EQ(mtime(path + "/keep.txt"), a_stamp());
        // Masked to the nine permission bits, the mode must be exactly 0700: no access for the
        // group or others.
        EXPECT_EQ((fs::status(path).permissions() & fs::perms::all), fs::perms::owner_all);
        EXPECT_EQ((fs::status(path + "/ro.txt").permissions() & fs::perms::owner_write),
                  fs::perms::none);

        const std::string new_cfg = path + "/new.cfg";
        // The unnamed stream is closed at the end of the statement, so the new content is on the
        // host before write_back() looks.
        std::ofstream(path + "/ins_$$$", std::ios::trunc) << "COM1\r\n";
        std::ofstream(new_cfg) << "made by the program";
        const utimbuf times{a_stamp() + 3600, a_stamp() + 3600};
        ::utime(new_cfg.c_str(), &times);
        // A staged file the program deleted must be deleted in the image too, which the failing
        // mtype below confirms.
        fs::remove(path + "/gone.txt");
        std::ofstream(path + "/long-name.text") << "no 8.3 name";
        fs::create_directory(path + "/newdir");

        // "long-name" has nine characters and "text" four, over the limits of eight and three. The
        // new directory brings no message, and the other changes go back in spite of the refused
        // name.
        EXPECT_EQ(folder->write_back(*drives),
                  (std::vector<std::string>{
                      "C:\\TL5\\long-name.text not written back: not a DOS file name"}));
    }
    EXPECT_FALSE(fs::exists(path));

    // The drives are still mounted while mtools reads, so the changes must have reached the image
    // file by now.
    EXPECT_EQ(mtype(img, "TL5/INS_$$$"), "COM1\r\n");
    EXPECT_EQ(mtype(img, "TL5/NEW.CFG"), "made by the program");
    EXPECT_EQ(mtype(img, "TL5/KEEP.TXT"), "kept");
    EXPECT_EQ(mtype(img, "TL5/SUB/DEEP.TXT"), "stays below");
    EXPECT_NE(run_external({"mtype", "-i", img, "::TL5/GONE.TXT"}).status, 0);
    // The new file's date is its modification time, an hour after the others'.
    const auto listing = run_external({"mdir", "-i", img, "::TL5/NEW.CFG"}).out;
    EXPECT_NE(listing.find("2001-02-03   5:05"), std::string::npos) << listing;
    const auto fsck = tl5test::fsck_check(img);
    EXPECT_EQ(fsck.status, 0) << fsck.out;
}

TEST_F(ProgramFolderTest, WhatCannotGoBackIsNamedAndTheRestGoes) {
    auto folder = stage();
    ASSERT_NE(folder, nullptr);
    const std::string path = folder->path();
    // The staged copy is read-only on the host. Adding the write bit lets the test change it, but
    // the attribute in the image stays set and must still refuse the new content.
    fs::permissions(path + "/ro.txt", fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(path + "/ro.txt", std::ios::trunc) << "changed anyway";
    // The host tells KEEP.TXT from keep.txt, but both map to one DOS name. Only one can go back,
    // and here it is the upper-case one.
    std::ofstream(path + "/KEEP.TXT") << "a second keep.txt";
    std::ofstream(path + "/keep.txt", std::ios::trunc) << "changed";
    // The whole list is compared, so the order of the messages counts as well as their text.
    EXPECT_EQ(folder->write_back(*drives),
              (std::vector<std::string>{
                  "C:\\TL5\\keep.txt not written back: another file has the same DOS name",
                  "C:\\TL5\\RO.TXT not written back: access denied"}));
    EXPECT_EQ(mtype(img, "TL5/RO.TXT"), "read only");
    EXPECT_EQ(mtype(img, "TL5/KEEP.TXT"), "a second keep.txt");
}

TEST_F(ProgramFolderTest, AFileTooBigForTheDiskLeavesTheOldOne) {
    auto folder = stage();
    ASSERT_NE(folder, nullptr);
    // That is 819,200 bytes against the 737,280 of the whole disk, so the file can't fit even if
    // all else were deleted.
    const std::string big(800 * 1024, 'x'); // more than a 720K disk holds
    std::ofstream(folder->path() + "/keep.txt", std::ios::trunc) << big;
    std::ofstream(folder->path() + "/big.dat") << big;
    // Beyond any FAT file, and sparse: judged by its length, never read.
    std::ofstream(folder->path() + "/huge.dat").put('x');
    // 5 << 30 is 5 GiB, above the 4 GiB minus one byte that a FAT size field can hold. The wide
    // type is needed because the shift would overflow a 32-bit int.
    fs::resize_file(folder->path() + "/huge.dat", std::uintmax_t{5} << 30);
    EXPECT_EQ(folder->write_back(*drives),
              (std::vector<std::string>{"C:\\TL5\\BIG.DAT not written back: the disk is full",
                                        "C:\\TL5\\HUGE.DAT not written back: the disk is full",
                                        "C:\\TL5\\KEEP.TXT not written back: the disk is full"}));
    // Not EXPECT_EQ: a failure would print the 800K.
    EXPECT_TRUE(mtype(img, "TL5/KEEP.TXT") == "kept");
    // The refused new file must leave no directory entry, and fsck below must find no clusters
    // lost by the failed attempts.
    EXPECT_NE(run_external({"mtype", "-i", img, "::TL5/BIG.DAT"}).status, 0);
    const auto fsck = tl5test::fsck_check(img);
    EXPECT_EQ(fsck.status, 0) << fsck.out;
}

TEST_F(ProgramFolderTest, ALinkOrFolderInPlaceOfAFileLeavesTheFile) {
    auto folder = stage();
    ASSERT_NE(folder, nullptr);
    const std::string path = folder->path();
    const std::string outside = dir.write("outside.txt", "a host file");
    fs::remove(path + "/keep.txt");
    // Following the link would copy a host file from outside the folder into the image.
    fs::create_symlink(outside, path + "/keep.txt");
    fs::remove(path + "/gone.txt");
    // Something still stands under the file's name, so this isn't a deletion: the image keeps its
    // file and the user gets a message. A new directory, as in the first test, passes without one.
    fs::create_directory(path + "/gone.txt");
    EXPECT_EQ(folder->write_back(*drives),
              (std::vector<std::string>{
                  "C:\\TL5\\GONE.TXT not written back: the program left no plain file in its place",
                  "C:\\TL5\\KEEP.TXT not written back: the program left no plain file in its "
                  "place"}));
    EXPECT_EQ(mtype(img, "TL5/KEEP.TXT"), "kept");
    EXPECT_EQ(mtype(img, "TL5/GONE.TXT"), "to go");
}

// Folders of killed hosts go at the next start: a folder whose lock file no
// one holds, or that has none yet. A folder in use is locked; another user's
// and other names are left alone.
TEST_F(ProgramFolderTest, FoldersLeftByAKilledHostGo) {
    const std::string temp = dir / "tmp";
    // Builds a leftover folder by hand: the program's files in "files" and, if asked, a lock file
    // beside it, open to no one.
    auto make = [&](const std::string& name, bool lock_file) {
        const std::string path = temp + "/" + name;
        fs::create_directories(path + "/files");
        std::ofstream(path + "/files/file.txt") << "left";
        if (lock_file) std::ofstream(path + "/lock") << "";
        return path;
    };
    const std::string stale = make("tl5-program-aaaaaa", true);
    const std::string unlocked = make("tl5-program-bbbbbb", false);
    const std::string held = make("tl5-program-cccccc", true);
    const std::string theirs = make("tl5-program-dddddd", true);
    const std::string other = make("other-eeeeee", true);
    // The folder "theirs" joins this list only if the chown works; otherwise its fate isn't
    // checked.
    std::vector<std::string> kept = {held, other};
    // Root can give a folder to someone else; others cannot make one.
    if (::geteuid() == 0 && ::chown(theirs.c_str(), 65534, 65534) == 0) kept.push_back(theirs);
    const int lock = ::open((held + "/lock").c_str(), O_RDWR);
    ASSERT_GE(lock, 0);
    // flock belongs to the open file, not to the process, so this descriptor stands in for another
    // running host. It must stay open until staging is over.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    auto folder = stage_in(temp);
    ::close(lock);
    ASSERT_NE(folder, nullptr);
    // Cuts the last part off path() to get the folder that holds both the files and the lock.
    const std::string top = folder->path().substr(0, folder->path().rfind('/'));
    EXPECT_EQ(top.rfind(temp + "/tl5-program-", 0), 0U) << folder->path();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(unlocked));
    for (const std::string& k : kept) EXPECT_TRUE(fs::exists(k + "/files/file.txt")) << k;
    // Its own lock file is held while it is in use, and the program does not
    // see it in its folder.
    const int probe = ::open((top + "/lock").c_str(), O_RDWR);
    ASSERT_GE(probe, 0);
    // LOCK_NB makes the attempt return at once; without it the test would wait for a lock the
    // folder holds until its end.
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(fs::exists(folder->path() + "/lock"));
    folder.reset();
    // The open probe keeps the lock file alive after its name is removed, so the lock can still be
    // tried.
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0) << "free once the folder is gone";
    ::close(probe);
    EXPECT_FALSE(fs::exists(top));
}

// A name no DOS file has (a damaged image) is left out, not a reason for
// the program not to start; nor does it become a path of the host.
TEST_F(ProgramFolderTest, NamesNoDosFileHasAreLeftOut) {
    run_external({"mmd", "-i", img, "::TL5/X"});
    put("TL5/ESC", "odd name");
    put("TL5/ESD", "odd name");
    {
        std::fstream f(img, std::ios::in | std::ios::out | std::ios::binary);
        // The whole image is read to find the directory entries by their names. An entry holds
        // eight and three characters padded with blanks and no dot, hence the 11-byte search
        // strings.
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        for (const auto& [from, to] :
             {std::pair{"ESC        ", "A*B        "}, std::pair{"ESD        ", "X/../ZZ    "}}) {
            const std::size_t at = bytes.find(from);
            // Without this check a failed search would turn into a senseless offset for the write.
            ASSERT_NE(at, std::string::npos);
            f.seekp(static_cast<std::streamoff>(at));
            // Both replacements are 11 bytes as well, so only the name field changes and the rest
            // of the entry stays.
            f.write(to, 11);
        }
    }
    // The volume was mounted before the names were altered behind its back, so it must read the
    // directory again. The stream's scope has ended by then, which puts the bytes in the file.
    drives->rescan(drives->resolve(".").volume);
    auto folder = stage();
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder->path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gone.txt", "ins_$$$", "keep.txt", "ro.txt"}));
    // The names left out at staging aren't reported as missing when the folder goes back.
    EXPECT_EQ(folder->write_back(*drives), std::vector<std::string>{});
}

} // namespace
