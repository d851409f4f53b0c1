/*
 * Runs Drives over real host folders and checks what DOS programs would see of them: path lookup,
 * listings, current directories, disk changes, error codes and free space. A fixture builds the
 * folders and a configuration, which a test may alter before it mounts the media and constructs
 * Drives. The later tests are about remembered lookups: changes made through the machine must show
 * at once, while changes made directly on the host show after recheck, which stands for the
 * machine having had a turn. Hence their fixed order of look, change, recheck and look again.
 */
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"
#include "machine/mount.hpp"
#include "support/temp_dir.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace machine;

namespace {

// Drives is not a member here, since it is built from cfg: a test that needs another drive, a
// read-only medium or a different start drive changes cfg first and then constructs its own.
class DrivesTest : public ::testing::Test {
  protected:
    DrivesTest() {
        tree.write("a1/tl5.mdm", "modems");
        tree.write("a1/Install.BAT", "echo off\r\n");
        tree.write("a1/sub/x.txt", "x");
        tree.write("a1/longfilename.txt", "long");
        tree.write("a2/disk2.mrk");
        tree.mkdir("c");
        tree.write("outside/secret.txt", "secret");
        namespace fs = std::filesystem;
        // Three of these links lead out of the disk's folder, one of them to nothing, and must not
        // be reachable from A:. The fourth, link_in, stays inside and must work like a directory.
        fs::create_directory_symlink("../outside", tree / "a1/link_out");
        fs::create_symlink("../outside/secret.txt", tree / "a1/fileout");
        fs::create_symlink("../outside/nothing", tree / "a1/dangling");
        fs::create_directory_symlink("sub", tree / "a1/link_in");
        // Disk 0 of drive A: is the folder a1 and disk 1 is a2, each with a capacity of its own.
        // C: is a plain folder that starts empty.
        cfg.drives.push_back(
            removable_drive('A', {disk(tree / "a1", 1228800), disk(tree / "a2", 368640)}));
        cfg.drives.push_back(fixed_drive('C', tree / "c"));
        cfg.start_drive = 'A';
    }

    tl5test::TempDir tree;
    MachineConfig cfg;
};

} // namespace

TEST_F(DrivesTest, ResolvesConfinedToTheDrive) {
    Drives drives(cfg, mount_media(cfg.drives));
    struct Case {
        const char* path;
        int error = 0;
        bool exists = false;
        const char* host = nullptr; // below the temporary root; nullptr: not checked
    };
    // A missing last name is no error as long as its directory exists: "A:\New.Txt" resolves with
    // exists false and a host path that keeps the given case, ready for a create. A missing
    // directory, a file used as one, a climb above the root or a link leading out gives
    // ERROR_PATH_NOT_FOUND.
    const Case cases[] = {
        {.path = "A:tl5.mdm", .exists = true, .host = "a1/tl5.mdm"},
        {.path = "a:/TL5.MDM", .exists = true, .host = "a1/tl5.mdm"},
        {.path = "tl5.mdm", .exists = true, .host = "a1/tl5.mdm"},
        {.path = "A:\\sub\\..\\install.bat", .exists = true, .host = "a1/Install.BAT"},
        {.path = "A:\\LONGFILE.TXT", .exists = true, .host = "a1/longfilename.txt"},
        {.path = "A:\\sub\\X.TXT", .exists = true, .host = "a1/sub/x.txt"},
        {.path = "A:\\link_in\\x.txt", .exists = true, .host = "a1/sub/x.txt"},
        {.path = "A:\\New.Txt", .host = "a1/New.Txt"},
        {.path = "A:\\..", .error = ERROR_PATH_NOT_FOUND},
        {.path = "A:sub\\..\\..\\outside\\secret.txt", .error = ERROR_PATH_NOT_FOUND},
        {.path = "A:\\nodir\\x", .error = ERROR_PATH_NOT_FOUND},
        {.path = "A:\\tl5.mdm\\x", .error = ERROR_PATH_NOT_FOUND},
        {.path = "A:\\link_out\\secret.txt", .error = ERROR_PATH_NOT_FOUND},
        {.path = "A:\\fileout", .error = ERROR_PATH_NOT_FOUND},
        {.path = "A:\\dangling", .error = ERROR_PATH_NOT_FOUND},
        {.path = "Q:\\x", .error = ERROR_INVALID_DRIVE},
        {.path = "", .error = ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Resolved r = drives.resolve(c.path);
        EXPECT_EQ(r.error.dos, c.error);
        EXPECT_EQ(r.exists, c.exists);
        if (c.host != nullptr) {
            // Both sides are made canonical because the host path may run through link_in, or name
            // a file not made yet, which weakly_canonical accepts.
            EXPECT_EQ(std::filesystem::weakly_canonical(r.host),
                      std::filesystem::weakly_canonical(tree / c.host));
        }
    }
}

TEST_F(DrivesTest, AbsoluteHostPathsStayOnTheDrive) {
    Drives drives(cfg, mount_media(cfg.drives));
    const std::string outside = tree / "outside/secret.txt";
    const Resolved r = drives.resolve(outside);
    // Taken as a DOS path from the root of the current drive.
    EXPECT_FALSE(r.error.ok());
    EXPECT_FALSE(r.exists);
    const Resolved dir = drives.resolve((tree / "outside") + "/new.txt");
    EXPECT_EQ(dir.error, ERROR_PATH_NOT_FOUND);
}

TEST_F(DrivesTest, NamesDifferingInCaseAreOneFile) {
    // This needs a host file system that tells case apart. DOS cannot, so one of the two files has
    // to stand for both.
    tree.write("c/readme.txt", "lower");
    tree.write("c/README.TXT", "upper");
    Drives drives(cfg, mount_media(cfg.drives));
    const Resolved a = drives.resolve("C:\\Readme.Txt");
    const Resolved b = drives.resolve("c:\\readme.TXT");
    EXPECT_TRUE(a.exists);
    EXPECT_EQ(a.host, b.host);
    std::vector<DirEntry> list;
    ASSERT_TRUE(drives.list_dir("C:\\", list).ok());
    ASSERT_EQ(list.size(), 1u);
    // The DOS name would be the same for either host file; only the host path on the next line
    // shows that the listing and the lookup picked the same one.
    EXPECT_EQ(list[0].name, "README.TXT");
    EXPECT_EQ(list[0].host, a.host);
}

TEST_F(DrivesTest, ListingShowsDosNamesAndHidesLinksOut) {
    Drives drives(cfg, mount_media(cfg.drives));
    std::vector<DirEntry> list;
    ASSERT_TRUE(drives.list_dir("A:", list).ok());
    std::vector<std::string> names;
    for (const DirEntry& e : list) names.push_back(e.name + (e.is_dir ? "\\" : ""));
    // The order is by DOS name. LINK_IN counts as a directory because its target is one, and
    // longfilename.txt appears under its cut name, the one a program must use to open it.
    EXPECT_EQ(names, (std::vector<std::string>{"INSTALL.BAT", "LINK_IN\\", "LONGFILE.TXT", "SUB\\",
                                               "TL5.MDM"}));
    EXPECT_EQ(drives.list_dir("A:\\tl5.mdm", list).dos, ERROR_PATH_NOT_FOUND);
}

TEST_F(DrivesTest, CurrentDirectoriesPerDrive) {
    tree.write("c/tl5/inner/f.txt", "f");
    Drives drives(cfg, mount_media(cfg.drives));
    EXPECT_EQ(drives.current_drive(), 'A');
    // Changing the directory of C: does not select C:. The two are separate states, so
    // "C:inner\f.txt" starts at \TL5 while a path without a letter still starts on A:.
    EXPECT_EQ(drives.change_dir("C:\\tl5"), NO_ERROR);
    EXPECT_EQ(drives.current_dir('C'), "\\TL5");
    EXPECT_EQ(drives.current_dir('A'), "\\");
    EXPECT_TRUE(drives.resolve("C:inner\\f.txt").exists);
    EXPECT_FALSE(drives.resolve("inner\\f.txt").exists); // still on A:
    EXPECT_EQ(drives.change_dir("A:sub"), NO_ERROR);
    EXPECT_TRUE(drives.resolve("x.txt").exists);
    ASSERT_TRUE(drives.select_drive('c'));
    EXPECT_EQ(drives.current_drive(), 'C');
    EXPECT_TRUE(drives.resolve("inner\\f.txt").exists);
    EXPECT_EQ(drives.resolve(".").host, std::filesystem::canonical(tree / "c/tl5").string());
    EXPECT_FALSE(drives.select_drive('Q'));
    EXPECT_EQ(drives.current_drive(), 'C');
    // A refused change, be it to a file, a missing directory or above the root, must leave the old
    // directory in place, as the check after these shows.
    EXPECT_EQ(drives.change_dir("C:\\tl5\\inner\\f.txt"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(drives.change_dir("C:\\none"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(drives.change_dir("C:\\.."), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(drives.current_dir('C'), "\\TL5");
    EXPECT_EQ(drives.change_dir("\\"), NO_ERROR);
    EXPECT_EQ(drives.current_dir('C'), "\\");
}

TEST_F(DrivesTest, RemovableDisksAndNotReady) {
    Drives drives(cfg, mount_media(cfg.drives));
    EXPECT_EQ(drives.letters(), (std::vector<char>{'A', 'C'}));
    EXPECT_TRUE(drives.is_removable('A'));
    EXPECT_FALSE(drives.is_removable('C'));
    EXPECT_EQ(drives.disk_count('A'), 2);
    EXPECT_EQ(drives.status_line(), "A: disk 1 of 2");
    ASSERT_EQ(drives.change_dir("A:\\sub"), NO_ERROR);

    // Disks are counted from 0 here and from 1 in the status line, so this puts in "disk 2 of 2".
    drives.insert('A', 1);
    EXPECT_EQ(drives.inserted('A'), 1);
    EXPECT_EQ(drives.current_dir('A'), "\\"); // a new disk starts at its root
    EXPECT_TRUE(drives.resolve("A:disk2.mrk").exists);
    EXPECT_FALSE(drives.resolve("A:tl5.mdm").exists);
    EXPECT_FALSE(drives.present(VolumeId{'A', 0}));
    // A VolumeId names one disk and not just the drive. Something that still refers to disk 0 gets
    // ERROR_WRONG_DISK while disk 1 is in, and ERROR_NOT_READY when the drive is empty, so it
    // cannot read from the wrong folder.
    EXPECT_EQ(drives.readable(VolumeId{'A', 0}), ERROR_WRONG_DISK);

    // An index of -1 takes the disk out. From then on lookups, directory changes, free space and
    // mkdir all answer ERROR_NOT_READY, even for the root.
    drives.insert('A', -1);
    EXPECT_EQ(drives.status_line(), "A: empty");
    EXPECT_EQ(drives.resolve("A:tl5.mdm").error, ERROR_NOT_READY);
    EXPECT_EQ(drives.change_dir("A:\\"), ERROR_NOT_READY);
    DriveSpace s;
    EXPECT_EQ(drives.space('A', s), ERROR_NOT_READY);
    EXPECT_EQ(drives.make_dir("A:\\new").dos, ERROR_NOT_READY);
    EXPECT_EQ(drives.readable(VolumeId{'A', 1}), ERROR_NOT_READY);

    drives.insert('A', 7); // no such disk: the drive stays empty
    EXPECT_EQ(drives.inserted('A'), -1);
    drives.insert('A', 0);
    EXPECT_TRUE(drives.resolve("A:tl5.mdm").exists);
    EXPECT_TRUE(drives.present(VolumeId{'A', 0}));
}

TEST_F(DrivesTest, ConfigurationEdges) {
    cfg.drives.push_back(fixed_drive('c', tree / "a1")); // a second C: is ignored
    // Its one disk has index 0, so a start index of 3 names none and the drive begins empty.
    cfg.drives.push_back(removable_drive('B', {disk(tree / "a2", 0)}, 3));
    cfg.drives.push_back(fixed_drive('D', tree / "missing"));
    cfg.start_drive = 'Z';
    Drives drives(cfg, mount_media(cfg.drives));
    // Letters come in the order of the configuration, not of the alphabet, and the second C:
    // leaves no trace among them.
    EXPECT_EQ(drives.letters(), (std::vector<char>{'A', 'C', 'B', 'D'}));
    EXPECT_EQ(drives.current_drive(), 'A'); // the first removable drive
    EXPECT_EQ(drives.inserted('B'), -1);
    EXPECT_EQ(drives.status_line(), "A: disk 1 of 2   B: empty");
    // tl5.mdm is in a1, the folder of the ignored second C:, so finding it here would mean that
    // the later entry had replaced the first.
    EXPECT_FALSE(drives.resolve("C:tl5.mdm").exists);
    // A drive whose folder has gone is a drive without a medium.
    EXPECT_EQ(drives.resolve("D:x").error, ERROR_NOT_READY);
}

TEST_F(DrivesTest, DirectoryServicesErrors) {
    tree.write("c/full/f.txt", "f");
    tree.mkdir("c/empty");
    tree.write("c/ro.txt", "r");
    // Clearing the owner's write bit is how a host file gets the DOS read-only attribute, which
    // makes DEL fail with ERROR_ACCESS_DENIED.
    std::filesystem::permissions(tree / "c/ro.txt", std::filesystem::perms::owner_read);
    Drives drives(cfg, mount_media(cfg.drives));
    struct Case {
        const char* what;
        // The three services share one signature, so a single table can drive them through a
        // pointer to member.
        FsResult (Drives::*op)(const std::string&);
        const char* path;
        int error;
    };
    // The rows run in order on one tree and some need what an earlier row did: "mkdir existing"
    // finds the directory made by the row before it in another case, and "rmdir full" must come
    // before "del file" empties that directory.
    const Case cases[] = {
        {"mkdir new", &Drives::make_dir, "C:\\New", 0},
        {"mkdir existing", &Drives::make_dir, "C:\\NEW", ERROR_ACCESS_DENIED},
        {"mkdir over a file", &Drives::make_dir, "C:\\full\\f.txt", ERROR_ACCESS_DENIED},
        {"mkdir root", &Drives::make_dir, "C:\\", ERROR_ACCESS_DENIED},
        {"mkdir without parent", &Drives::make_dir, "C:\\no\\dir", ERROR_PATH_NOT_FOUND},
        {"mkdir bad drive", &Drives::make_dir, "Q:\\dir", ERROR_INVALID_DRIVE},
        {"rmdir full", &Drives::remove_dir, "C:\\full", ERROR_ACCESS_DENIED},
        {"rmdir file", &Drives::remove_dir, "C:\\ro.txt", ERROR_PATH_NOT_FOUND},
        {"rmdir missing", &Drives::remove_dir, "C:\\none", ERROR_PATH_NOT_FOUND},
        {"rmdir root", &Drives::remove_dir, "C:\\", ERROR_ACCESS_DENIED},
        {"rmdir empty", &Drives::remove_dir, "c:\\EMPTY", 0},
        {"del missing", &Drives::remove_file, "C:\\none.txt", ERROR_FILE_NOT_FOUND},
        {"del dir", &Drives::remove_file, "C:\\full", ERROR_ACCESS_DENIED},
        {"del read-only file", &Drives::remove_file, "C:\\ro.txt", ERROR_ACCESS_DENIED},
        {"del file", &Drives::remove_file, "C:\\FULL\\F.TXT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FsResult r = (drives.*c.op)(c.path);
        EXPECT_EQ(r.dos, c.error);
        // A refusal that DOS has a code for must come back as that code alone, without a host
        // errno beside it.
        EXPECT_EQ(r.host_errno, 0);
    }
    EXPECT_TRUE(tree.exists("c/New"));
    EXPECT_FALSE(tree.exists("c/empty"));
    EXPECT_FALSE(tree.exists("c/full/f.txt"));
    ASSERT_EQ(drives.change_dir("C:\\full"), NO_ERROR);
    // The directory is empty by now, so only its being the current directory of C: can stop the
    // removal. The match must ignore case, as it was entered as "full".
    EXPECT_EQ(drives.remove_dir("C:\\FULL").dos, ERROR_CURRENT_DIRECTORY);
}

TEST_F(DrivesTest, RemovingALinkLeavesItsTarget) {
    Drives drives(cfg, mount_media(cfg.drives));
    tree.write("a1/sub/target.txt", "t");
    std::filesystem::create_symlink("sub/target.txt", tree / "a1/alias.txt");
    // The lookup follows a link inside the drive to its target, but the removal must act on the
    // directory entry, or deleting the alias would destroy the other file.
    EXPECT_TRUE(drives.remove_file("A:\\alias.txt").ok());
    EXPECT_FALSE(tree.exists("a1/alias.txt"));
    EXPECT_TRUE(tree.exists("a1/sub/target.txt"));
}

TEST_F(DrivesTest, AnImageThatCannotBeMountedIsADriveThatIsNotReady) {
    // 4096 bytes of 'x' hold no file system to mount. The failure has to stay with C: and must not
    // keep Drives from being built or A: from working.
    cfg.drives[1].medium = image_medium(tree.write("c.img", std::string(4096, 'x')));
    Drives drives(cfg, mount_media(cfg.drives));
    EXPECT_EQ(drives.resolve("C:\\X").error, ERROR_NOT_READY);
    EXPECT_TRUE(drives.resolve("A:\\tl5.mdm").error.ok());
}

TEST_F(DrivesTest, ReadOnlyMediaRefuseChanges) {
    cfg.drives[0].disks[0].readonly = true;
    cfg.drives[1].medium.readonly = true;
    tree.mkdir("c/empty");
    tree.write("c/f.txt");
    Drives drives(cfg, mount_media(cfg.drives));
    EXPECT_EQ(drives.make_dir("A:\\new").dos, ERROR_WRITE_PROTECT);
    // The order of the checks shows here: a name already taken is reported before the write
    // protection is looked at, so the same medium gives two different codes for mkdir.
    EXPECT_EQ(drives.make_dir("A:\\sub").dos, ERROR_ACCESS_DENIED); // exists first
    EXPECT_EQ(drives.remove_file("A:\\tl5.mdm").dos, ERROR_WRITE_PROTECT);
    EXPECT_EQ(drives.remove_dir("C:\\empty").dos, ERROR_WRITE_PROTECT);
    EXPECT_EQ(drives.remove_file("C:\\f.txt").dos, ERROR_WRITE_PROTECT);
    EXPECT_TRUE(drives.resolve("A:\\tl5.mdm").readonly);
    EXPECT_TRUE(tree.exists("a1/tl5.mdm"));
    EXPECT_TRUE(tree.exists("c/empty"));
}

// Drives on one folder share what was seen of it: what the machine changes
// through one shows through the other at once, and what the host changes
// there shows through both once the machine has had a turn.
TEST_F(DrivesTest, DrivesOnOneFolderEachSeeChanges) {
    cfg.drives.push_back(fixed_drive('D', tree / "c"));
    Drives drives(cfg, mount_media(cfg.drives));
    // These first lookups matter: they let both drives see that the name is missing, so a stale
    // memory of that would make the later checks fail.
    EXPECT_FALSE(drives.resolve("C:\\x.txt").exists);
    EXPECT_FALSE(drives.resolve("D:\\x.txt").exists);
    ASSERT_TRUE(drives.make_dir("C:\\SUB").ok());
    EXPECT_TRUE(drives.resolve("D:\\SUB").is_dir);
    ASSERT_TRUE(drives.remove_dir("D:\\SUB").ok());
    EXPECT_FALSE(drives.resolve("C:\\SUB").exists);
    tree.write("c/x.txt", "x");
    drives.recheck();
    EXPECT_TRUE(drives.resolve("C:\\X.TXT").exists);
    EXPECT_TRUE(drives.resolve("D:\\X.TXT").exists);
    // A rescan asked for through D: alone falls between two rounds of host changes. The recheck
    // after the second round must still bring both drives up to date.
    drives.rescan(VolumeId{'D', -1});
    tree.write("c/y.txt", "y");
    std::filesystem::remove(tree / "c/x.txt");
    drives.recheck();
    for (const char* drive : {"C:", "D:"}) {
        SCOPED_TRACE(drive);
        EXPECT_TRUE(drives.resolve(std::string(drive) + "\\Y.TXT").exists);
        EXPECT_FALSE(drives.resolve(std::string(drive) + "\\X.TXT").exists);
    }
}

// What the machine changes itself shows at once; what the host changes
// before and after it shows after each turn.
TEST_F(DrivesTest, OwnChangesAndHostChangesInTurn) {
    Drives drives(cfg, mount_media(cfg.drives));
    // Makes an empty file through the machine, with no recheck, so what follows tests whether the
    // create itself updates what Drives remembers. The file is closed before the next lookup.
    const auto create = [&](const char* path) {
        const Resolved r = drives.resolve(path);
        ASSERT_TRUE(r.error.ok()) << path;
        OpenMode mode;
        mode.write = mode.create = true;
        std::unique_ptr<OpenFile> f;
        ASSERT_TRUE(drives.open(r, mode, f).ok()) << path;
        EXPECT_TRUE(f->close().ok());
    };
    EXPECT_FALSE(drives.resolve("C:\\a.txt").exists);
    create("C:\\a.txt");
    EXPECT_TRUE(drives.resolve("C:\\A.TXT").exists);
    tree.write("c/b.txt", "b");
    drives.recheck();
    EXPECT_TRUE(drives.resolve("C:\\B.TXT").exists);
    std::filesystem::remove(tree / "c/a.txt");
    drives.recheck();
    EXPECT_FALSE(drives.resolve("C:\\A.TXT").exists);
    ASSERT_TRUE(drives.remove_file("C:\\B.TXT").ok());
    EXPECT_FALSE(drives.resolve("C:\\b.txt").exists);
    // The host brings the name back in another case than the b.txt just deleted. The lookup must
    // give the new spelling, since the old host path no longer exists on a host that tells case
    // apart.
    tree.write("c/B.TXT", "again");
    drives.recheck();
    const Resolved again = drives.resolve("C:\\b.txt");
    EXPECT_TRUE(again.exists);
    EXPECT_EQ(again.host, tree / "c/B.TXT");
    ASSERT_TRUE(drives.make_dir("C:\\SUB").ok());
    EXPECT_TRUE(drives.resolve("C:\\sub").is_dir);
    // The directory was made by the machine a moment ago, and its listing has to include a file
    // created in it since, still without a recheck.
    create("C:\\SUB\\IN.TXT");
    std::vector<DirEntry> list;
    ASSERT_TRUE(drives.list_dir("C:\\SUB", list).ok());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "IN.TXT");
    // A directory the host put in place of one the machine read is read anew.
    std::filesystem::remove_all(tree / "c/SUB");
    tree.write("c/SUB/OTHER.TXT", "o");
    drives.recheck();
    EXPECT_FALSE(drives.resolve("C:\\SUB\\IN.TXT").exists);
    EXPECT_TRUE(drives.resolve("C:\\SUB\\OTHER.TXT").exists);
}

// A directory the machine read well after its last change is trusted by
// its stamp after a turn: each change of a name moves the stamp, and the
// names are read again.
TEST_F(DrivesTest, DirectoryStampsTellWhatTheHostChanged) {
    namespace fs = std::filesystem;
    struct Case {
        const char* dir;
        std::function<void(const fs::path& dir)> change;
        const char* name;
        bool exists;
    } cases[] = {
        {"made", [](const fs::path& d) { std::ofstream(d / "new.txt") << "n"; }, "NEW.TXT", true},
        {"removed", [](const fs::path& d) { fs::remove(d / "old.txt"); }, "OLD.TXT", false},
        {"renamed", [](const fs::path& d) { fs::rename(d / "old.txt", d / "other.txt"); },
         "OTHER.TXT", true},
        {"replaced",
         [](const fs::path& d) {
             // The new directory has the same path but is another one, so what was read of the old
             // one must not be used for it.
             fs::remove_all(d);
             fs::create_directory(d);
             std::ofstream(d / "z.txt") << "z";
         },
         "Z.TXT", true},
    };
    for (const Case& c : cases) tree.write(std::string("c/") + c.dir + "/old.txt", "o");
    // Longer than the host's clock takes to move past the stamps.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Drives drives(cfg, mount_media(cfg.drives));
    const auto path = [](const Case& c, const char* name) {
        return std::string("C:\\") + c.dir + "\\" + name;
    };
    // Every directory is read before any is changed, and one recheck then serves them all. Without
    // this first look there would be nothing remembered, and the final checks would pass without
    // testing the stamps.
    for (const Case& c : cases) EXPECT_TRUE(drives.resolve(path(c, "OLD.TXT")).exists) << c.dir;
    for (const Case& c : cases) c.change(fs::path(tree / "c") / c.dir);
    drives.recheck();
    for (const Case& c : cases)
        EXPECT_EQ(drives.resolve(path(c, c.name)).exists, c.exists) << c.dir;
}

// The user changes the host's folders while the machine waits for them:
// taking a key, waited for or polled, is their turn.
TEST_F(DrivesTest, AKeyTakenIsTheUsersTurn) {
    // No recheck is called in this test; taking the key has to do that work. The first lookup
    // makes the machine remember that READ.TXT is missing.
    Machine m(cfg);
    EXPECT_FALSE(m.drives.resolve("C:\\READ.TXT").exists);
    tree.write("c/read.txt", "r");
    // The key is queued beforehand, so read_key finds one and need not wait. The second half goes
    // through poll_key, which has to count as a turn as well.
    m.keyboard.push({'a', 0x1E});
    m.read_key();
    EXPECT_TRUE(m.drives.resolve("C:\\READ.TXT").exists);
    tree.write("c/polled.txt", "p");
    m.keyboard.push({'b', 0x30});
    KeyStroke k;
    ASSERT_TRUE(m.poll_key(k));
    EXPECT_TRUE(m.drives.resolve("C:\\POLLED.TXT").exists);
}

// The command processor reads its batch file whole for every line: each
// read after a turn has the bytes there then, whether the file was
// rewritten in place, replaced or grown since its lookup.
TEST_F(DrivesTest, WholeReadsHaveTheBytesThereThen) {
    Drives drives(cfg, mount_media(cfg.drives));
    const auto whole = [&](const Resolved& r) {
        // A failed read gives the text "error", which none of the expected contents equals, so the
        // comparison fails visibly.
        std::string bytes;
        return drives.read_whole(r, bytes).ok() ? bytes : std::string("error");
    };
    const char* batch = "A:\\install.bat";
    EXPECT_EQ(whole(drives.resolve(batch)), "echo off\r\n");
    tree.write("a1/Install.BAT", "echo on\r\n");
    drives.recheck();
    EXPECT_EQ(whole(drives.resolve(batch)), "echo on\r\n");
    const std::string big(5000, 'x');
    tree.write("a1/new.tmp", big);
    // The rename puts a different host file under the same name, so anything kept about the old
    // file, such as an open handle or its size, would give the wrong bytes.
    std::filesystem::rename(tree / "a1/new.tmp", tree / "a1/Install.BAT");
    drives.recheck();
    // This result is kept and used again after the file has grown from 5000 to 6000 bytes. The
    // second read must return all 6000, so read_whole cannot trust the size found at lookup.
    const Resolved looked = drives.resolve(batch);
    EXPECT_EQ(whole(looked), big);
    tree.write("a1/Install.BAT", big + std::string(1000, 'y'));
    drives.recheck();
    EXPECT_EQ(whole(looked), big + std::string(1000, 'y'));
    std::filesystem::remove(tree / "a1/Install.BAT");
    drives.recheck();
    EXPECT_FALSE(drives.resolve(batch).exists);
}

namespace {

void host_write_at(const std::string& path, std::string_view bytes, std::ios::openmode how) {
    // Opening for both input and output keeps the old contents and fails if the file is missing.
    // With no extra flag the bytes overwrite the start of the file; with app they go to its end.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary | how);
    ASSERT_TRUE(f) << path;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Appends n bytes to path through the machine; between calls to write, the
// file open, calls meanwhile().
void machine_append(
    Drives& drives, const std::string& path, std::size_t n,
    const std::function<void()>& meanwhile = [] {}) {
    OpenMode mode;
    mode.write = mode.append = true;
    std::unique_ptr<OpenFile> f;
    ASSERT_TRUE(drives.open(drives.resolve(path), mode, f).ok()) << path;
    // The bytes go out in two halves so that the callback runs while the file is open and partly
    // grown. With n = 2000 on a file of 1500 bytes it sees 2500.
    const std::string data(n / 2, 'g');
    std::size_t written = 0;
    ASSERT_TRUE(f->write(data.data(), data.size(), written).ok());
    meanwhile();
    ASSERT_TRUE(f->write(data.data(), n - data.size(), written).ok());
    ASSERT_TRUE(f->close().ok());
}

// Rounds up to whole clusters, the unit in which a disk's space is used. With clusters of 512
// bytes, 1500 bytes take 3 and 3500 take 7, while an empty file takes none.
std::uint64_t clusters(std::uint64_t bytes, const DriveSpace& s) {
    const std::uint64_t cluster = std::uint64_t{s.bytes_per_sector} * s.sectors_per_unit;
    return (bytes + cluster - 1) / cluster;
}

} // namespace

// What the machine saw of a disk's file holds only until it changes: a change
// the machine makes shows at the next lookup, one the host makes once the
// machine has had a turn; in the file's size, attribute and bytes and in the
// disk's free space.
TEST_F(DrivesTest, DiskFilesShowEveryChangeSinceTheLastLook) {
    namespace fs = std::filesystem;
    const std::string old_bytes(1500, 'o');
    struct Case {
        const char* name;
        // Before the first look (the file holds old_bytes), then after it.
        std::function<void(const std::string& file)> prepare;
        // Gets both the Drives object and the host path, so a case can act from either side.
        std::function<void(Drives& drives, const std::string& file)> change;
        std::string bytes; // after the change
        bool readonly = false;
        // Decides whether recheck is called after the change. It is left out for the machine's own
        // writes, which must show without it.
        bool by_host = true;
    };
    const auto nothing = [](const std::string&) {};
    const std::string more = old_bytes + std::string(2000, 'g');
    const Case cases[] = {
        {.name = "Grown",
         .prepare = nothing,
         .change =
             [&](Drives&, const std::string& f) {
                 host_write_at(f, std::string(2000, 'g'), std::ios::app);
             },
         .bytes = more},
        {.name = "Truncated",
         .prepare = nothing,
         .change = [](Drives&, const std::string& f) { fs::resize_file(f, 10); },
         .bytes = std::string(10, 'o')},
        {.name = "RewrittenInPlace",
         .prepare = nothing,
         .change =
             [](Drives&, const std::string& f) {
                 // The size stays at 1500, so only the bytes tell that the file has changed.
                 host_write_at(f, std::string(1500, 'r'), std::ios::openmode{});
             },
         .bytes = std::string(1500, 'r')},
        {.name = "MadeReadOnly",
         .prepare = nothing,
         .change =
             [](Drives&, const std::string& f) {
                 // Neither size nor contents change here; the lookup has to notice the attribute
                 // alone. The write bits of group and others go too, leaving the file with none.
                 fs::permissions(
                     f, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                     fs::perm_options::remove);
             },
         .bytes = old_bytes,
         .readonly = true},
        {.name = "ReplacedByRename",
         .prepare = nothing,
         .change =
             [&](Drives&, const std::string& f) {
                 // The temporary file lies in the disk's own folder but is gone after the rename,
                 // so it does not disturb the count of free clusters below.
                 tree.write("a1/replace.tmp", "new one");
                 fs::rename(tree / "a1/replace.tmp", f);
             },
         .bytes = "new one"},
        // The machine writes it through a link in another drive's folder,
        // which tells the disk's folder nothing: a file with two links is
        // looked at afresh every time.
        {.name = "WrittenThroughAnotherLink",
         .prepare = [&](const std::string& f) { fs::create_hard_link(f, tree / "c/alias"); },
         .change = [&](Drives& drives,
                       const std::string&) { machine_append(drives, "C:\\ALIAS", 2000); },
         .bytes = more,
         .by_host = false},
        // Looked up between two writes: nothing seen while it is open to
        // write is kept.
        {.name = "WrittenByTheMachine",
         .prepare = nothing,
         .change =
             [&](Drives& drives, const std::string&) {
                 machine_append(drives, "A:\\CHANGED.TXT", 2000, [&] {
                     EXPECT_EQ(drives.resolve("A:\\CHANGED.TXT").found.size, 2500u);
                 });
             },
         .bytes = more,
         .by_host = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tree.write("a1/changed.txt", old_bytes);
        c.prepare(file);
        // Each case gets a new Drives, made after prepare, so nothing remembered from the case
        // before can help or hurt it.
        Drives drives(cfg, mount_media(cfg.drives));
        const auto whole = [&] {
            std::string bytes;
            return drives.read_whole(drives.resolve("A:\\changed.txt"), bytes).ok() ? bytes
                                                                                    : "error";
        };
        // Free space, lookup and contents are all asked for before the change, so that each has an
        // old answer that could wrongly be given again.
        DriveSpace before;
        ASSERT_EQ(drives.space('A', before), NO_ERROR);
        EXPECT_EQ(drives.resolve("A:\\CHANGED.TXT").found.size, old_bytes.size());
        EXPECT_EQ(whole(), old_bytes);
        c.change(drives, file);
        if (c.by_host) drives.recheck();
        const Resolved after = drives.resolve("A:\\CHANGED.TXT");
        EXPECT_EQ(after.found.size, c.bytes.size());
        EXPECT_EQ(after.found.readonly, c.readonly);
        EXPECT_EQ(whole(), c.bytes);
        DriveSpace now;
        ASSERT_EQ(drives.space('A', now), NO_ERROR);
        // Free clusters plus those of this file must come to the same sum before and after, since
        // the rest of the disk is unchanged. When the file grows from 1500 to 3500 bytes it goes
        // from 3 clusters to 7, so the free count must drop by 4.
        EXPECT_EQ(before.free_units + clusters(old_bytes.size(), before),
                  now.free_units + clusters(c.bytes.size(), now));
        // Puts the file back in a state the next case can use: writable again for tree.write, and
        // with the extra link gone, so that it has a single link once more. Removing an alias that
        // was not made does nothing.
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(tree / "c/alias");
    }
}

// A disk's folder that a fixed drive also shows: what the machine writes
// through the fixed drive shows on the disk at once, and what the host writes
// behind the machine's back shows on both after a turn.
TEST_F(DrivesTest, ADiskSharingItsFolderStillSeesWrites) {
    cfg.drives.push_back(fixed_drive('D', tree / "a1"));
    Drives drives(cfg, mount_media(cfg.drives));
    // Both drives look first, so each has the size of 6 to forget. The machine's 4 bytes make 10
    // with no recheck in between, and the host's 5 make 15 after one.
    EXPECT_EQ(drives.resolve("A:\\TL5.MDM").found.size, 6u);
    EXPECT_EQ(drives.resolve("D:\\TL5.MDM").found.size, 6u);
    machine_append(drives, "D:\\TL5.MDM", 4);
    EXPECT_EQ(drives.resolve("A:\\TL5.MDM").found.size, 10u);
    host_write_at(tree / "a1/tl5.mdm", " more", std::ios::app);
    drives.recheck();
    EXPECT_EQ(drives.resolve("A:\\TL5.MDM").found.size, 15u);
    EXPECT_EQ(drives.resolve("D:\\TL5.MDM").found.size, 15u);
}
