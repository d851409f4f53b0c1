// Whole installations with FAT images as drives, judged by tools we did not
// write: mkfs.fat makes the images, mcopy fills and reads them, mdir shows
// the stamps, minfo the geometry, fsck.fat the consistency.
#include "support/child.hpp"
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

// Yes to the other version, yes to the optional files, then the defaults;
// disk 2 when asked.
constexpr const char* KEYS = "Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter";
const std::string SET = TL5_BUILD_DIR "/dist/high";

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A 1.44M image made by mkfs.fat holding the files of the set's disk n.
std::string floppy_image(const TempDir& dir, int n) {
    const std::string disk = SET + "/disk" + std::to_string(n);
    const std::string image = dir / ("disk" + std::to_string(n) + ".img");
    make_fat_image(image, 1440);
    for (const std::string& name : names_in(disk)) mcopy_to(image, disk + "/" + name, "::" + name);
    return image;
}

// Gives a file in the root of a floppy image creation and access stamps of
// its own (mcopy gives the time it ran), so that each of the three can be
// told apart. NAME as its entry holds it, e.g. "TL5     MDM".
void restamp_entry(const std::string& image, const std::string& name, std::uint16_t created_date,
                   std::uint16_t created_time, std::uint16_t accessed_date) {
    std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    const std::size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    const unsigned char raw[] = {0,
                                 static_cast<unsigned char>(created_time),
                                 static_cast<unsigned char>(created_time >> 8),
                                 static_cast<unsigned char>(created_date),
                                 static_cast<unsigned char>(created_date >> 8),
                                 static_cast<unsigned char>(accessed_date),
                                 static_cast<unsigned char>(accessed_date >> 8)};
    f.clear();
    f.seekp(static_cast<std::streamoff>(at + 13));
    f.write(reinterpret_cast<const char*>(raw), sizeof raw);
}

std::string upper_case(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string read_back(const std::string& image, const std::string& dos, const TempDir& dir) {
    return mcopy_from(image, dos, dir / "read-back").value_or("(mcopy failed)");
}

// The stand-in read ins_$$$ in C:\TL5 and took its argument.
void expect_stand_in_ran(const RunResult& r) {
    EXPECT_NE(r.out.find("setport COM1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Set up            1200 baud, tone dialing"), std::string::npos) << r.out;
}

TEST(ImageInstall, FloppyImagesOntoAFat16Image) {
    TempDir dir;
    const std::string a1 = floppy_image(dir, 1);
    const std::string a2 = floppy_image(dir, 2);
    // Created 1990-12-24 10:20:30, last read 1991-02-14, written 1991-03-01.
    restamp_entry(a1, "TL5     MDM", (10 << 9) | (12 << 5) | 24, (10 << 11) | (20 << 5) | 15,
                  (11 << 9) | (2 << 5) | 14);
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16"});
    const std::string log = dir / "install.jsonl";

    HostRun run;
    run.args = {"--os",     "dos",     "--disk",  "A:=" + a1,      "--disk",
                "A:=" + a2, "--drive", "C:=" + c, "--install-log", log};
    run.keys = KEYS;
    const RunResult r = run_host(run);
    ASSERT_NE(r.end_record(), nullptr) << r.describe();

    for (const std::string& image : {a1, a2, c}) {
        const ExternalRun fsck = fsck_check(image);
        EXPECT_EQ(fsck.status, 0) << image << "\n" << fsck.out;
    }
    EXPECT_EQ(r.status, 0) << r.describe();
    // The rewritten install.bat went on at its byte and started the program on C:.
    expect_stand_in_ran(r);
    EXPECT_EQ(r.out.find("Bad command or file name"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Please log onto the drive"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(" written to C:\\TL5 (image " + c + ")\n"), std::string::npos) << r.err;
    // Every payload file but install.bat, and ins_$$$.
    const auto payload = names_in(SET + "/payload");
    const auto installed =
        1 + std::count_if(payload.begin(), payload.end(),
                          [](const std::string& n) { return n.rfind("install.", 0) != 0; });
    EXPECT_NE(r.err.find("  " + std::to_string(installed) + " files, "), std::string::npos)
        << r.err;
    // Every file takes the three stamps of tl5.mdm, as mdir and 7-Zip read them.
    const std::string stamp = mdir_stamp(a1, "tl5.mdm");
    ASSERT_EQ(stamp.find("(no stamp"), std::string::npos) << stamp;
    const ListedStamps mdm = listed_stamps(a1).at("TL5.MDM");
    EXPECT_EQ(mdm.created, "1990-12-24 10:20:30.00");
    EXPECT_EQ(mdm.accessed, "1991-02-14 00:00:00");
    const auto listed = listed_stamps(c);
    for (const std::string& name : names_in(SET + "/payload")) {
        if (name.rfind("install.", 0) == 0) continue;
        SCOPED_TRACE(name);
        EXPECT_TRUE(read_back(c, "TL5/" + name, dir) ==
                    tl5test::read_file_or_empty(SET + "/payload/" + name));
        EXPECT_EQ(mdir_stamp(c, "TL5/" + name), stamp);
        const auto it = listed.find("TL5/" + upper_case(name));
        ASSERT_NE(it, listed.end());
        EXPECT_EQ(it->second.modified, mdm.modified);
        EXPECT_EQ(it->second.created, mdm.created);
        EXPECT_EQ(it->second.accessed, mdm.accessed);
    }

    // The log names the image of every file; verify reads the files in it.
    const auto clean = run_tool("tl5pack", {"verify", log}, dir.path());
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_NE(clean.out.find(" 0 differences"), std::string::npos) << clean.out;
    mcopy_to(c, dir.write("other", "another modem list"), "TL5/TL5.MDM");
    ASSERT_EQ(run_external({"mdel", "-i", c, "::TL5/INS_$$$"}).status, 0);
    const std::string changed = "C:\\TL5\\TL5.MDM (image " + c + "): 18 bytes; the log says ";
    const std::string missing = "C:\\TL5\\INS_$$$ (image " + c + "): missing\n";
    const auto after = run_tool("tl5pack", {"verify", log}, dir.path());
    EXPECT_EQ(after.status, 1);
    EXPECT_NE(after.out.find(changed), std::string::npos) << after.out;
    EXPECT_NE(after.out.find(missing), std::string::npos) << after.out;
    // mcopy gave the new content its host file's time.
    EXPECT_NE(after.out.find(" 3 differences"), std::string::npos) << after.out;
    // A log that gave the image as a file's host is read the same way.
    std::string text = dir.read("install.jsonl");
    for (std::size_t at; (at = text.find("\"image\":")) != std::string::npos;)
        text.replace(at, 8, "\"host\":");
    dir.write("old.jsonl", text);
    const auto old = run_tool("tl5pack", {"verify", dir / "old.jsonl"}, dir.path());
    EXPECT_EQ(old.out, after.out);

    // The same run on folders rewrites install.bat the same way.
    TempDir folders;
    folders.copy_tree(SET + "/disk1", "disk1");
    folders.copy_tree(SET + "/disk2", "disk2");
    HostRun on_folders;
    on_folders.args = {"--os",   "dos",
                       "--disk", "A:=" + (folders / "disk1") + ",format=1.2M",
                       "--disk", "A:=" + (folders / "disk2") + ",format=1.2M"};
    on_folders.keys = KEYS;
    const RunResult f = run_host(on_folders);
    for (int n : {1, 2}) {
        const std::string disk = "disk" + std::to_string(n);
        for (const std::string& name : names_in(folders / disk)) {
            if (name.rfind("install.", 0) != 0 && name.rfind("INSTALL.", 0) != 0) continue;
            SCOPED_TRACE(disk + "/" + name);
            EXPECT_EQ(mtype(n == 1 ? a1 : a2, name), folders.read(disk + "/" + name));
        }
    }
}

// Images are made durable once, when their disk leaves the drive or the
// run ends, never file by file: each written image has one sync, after its
// last write, and an image only read has none.
TEST(ImageInstall, EachWrittenImageIsSyncedOnceAfterItsLastWrite) {
    if (run_external({"strace", "-qq", "-o", "/dev/null", "true"}).status != 0)
        GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const std::string a1 = floppy_image(dir, 1);
    const std::string a2 = floppy_image(dir, 2);
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16"});
    const std::string trace = dir / "trace";
    HostRun run;
    run.wrapper = {
        "strace", "-f",  "-qq", "-y",
        "-o",     trace, "-e",  "trace=pwrite64,write,fsync,fdatasync,sync,syncfs,sync_file_range"};
    run.env = {{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}}; // no leak checks under ptrace
    run.args = {"--os", "dos", "--disk", "A:=" + a1, "--disk", "A:=" + a2, "--drive", "C:=" + c};
    run.keys = KEYS;
    const RunResult r = run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();
    // Each image's writes (w) and syncs (s) in turn; with -y strace names
    // the file of a descriptor as 5</path>.
    std::map<std::string, std::string> calls;
    int syncs = 0;
    std::istringstream lines(dir.read("trace"));
    for (std::string line; std::getline(lines, line);) {
        const bool sync = line.find("sync") != std::string::npos;
        syncs += sync;
        for (const std::string& image : {a1, a2, c})
            if (line.find("<" + image + ">") != std::string::npos) calls[image] += sync ? 's' : 'w';
    }
    EXPECT_EQ(syncs, 2) << "one for each image written";
    for (const std::string& image : {a2, c}) {
        SCOPED_TRACE(image);
        const std::string& seen = calls[image];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 's'), 1) << seen;
        EXPECT_EQ(seen.back(), 's') << seen;
    }
    EXPECT_EQ(calls[a1].find('s'), std::string::npos); // install.bat goes to the disk in A:, disk 2
}

// Whatever is typed at the destination question, what reaches the image is
// what a directory entry can hold: names it cannot (a leading blank, DEL, a
// reserved mark) are invalid paths, and the entry is asked for again; blanks
// inside a name and letters of the code page above 127 are a DOS name's own.
TEST(ImageInstall, TypedDestinationsKeepTheImageClean) {
    TempDir dir;
    const std::string a1 = floppy_image(dir, 1);
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16"});
    HostRun run;
    run.args = {"--os", "dos", "--disk", "A:=" + a1, "--drive", "C:=" + c};
    run.keys = "Enter Enter 'C:\\ TL5' Enter 'C:\\TL' key:7F0E Enter 'C:\\T+5' Enter"
               " 'c:\\tl' key:8200 ' 5.x y' Enter Enter Enter Enter Enter";
    const RunResult r = run_host(run);
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.beeps, 3u);
    for (const std::string& image : {a1, c}) {
        const ExternalRun fsck = fsck_check(image);
        EXPECT_EQ(fsck.status, 0) << image << "\n" << fsck.out;
    }
    const std::string root = run_external({"mdir", "-i", c, "::"}).out;
    EXPECT_NE(root.find(" 5    X Y <DIR>"), std::string::npos) << root;
    EXPECT_NE(root.find(" 1 file "), std::string::npos) << root;
    EXPECT_NE(r.err.find(" written to C:\\TL\\x82 5.X Y (image " + c + ")\n"), std::string::npos)
        << r.err;
}

// Under OS/2 the installer starts the program itself, in C:\TL5 on the image.
TEST(ImageInstall, Os2StartsTheProgramOnTheImage) {
    TempDir dir;
    const std::string c = dir / "c.img";
    make_fat_image(c, 16384, {"-F", "16"});
    HostRun run;
    run.args = {"--os",    "os2",
                "--disk",  "A:=" + floppy_image(dir, 1),
                "--disk",  "A:=" + floppy_image(dir, 2),
                "--drive", "C:=" + c};
    run.keys = KEYS;
    const RunResult r = run_host(run);
    EXPECT_EQ(r.status, 0) << r.describe();
    expect_stand_in_ran(r);
    EXPECT_EQ(mtype(c, "TL5/INS_$$$").substr(0, 6), "COM1\r\n");
    const ExternalRun fsck = fsck_check(c);
    EXPECT_EQ(fsck.status, 0) << fsck.out;
}

} // namespace
