// A disk taken from under a run: its image or folder removed, or another put
// at its path, while the run uses it (here by the installed program's stand-in,
// started once every file is written). The run names it, says the files are
// lost, ends with status 74 and claims none of them; what is left is
// fsck-clean.
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

// Yes to the other version, yes to the optional files, then the defaults.
constexpr const char* KEYS = "Up Enter Up Enter Enter Enter Enter Enter Enter disk A:2 Enter";
constexpr int INSTALLED = 49; // the payload but install.bat, and ins_$$$

struct LostCase {
    const char* name;
    bool image;
    const char* script; // run by the stand-in, $C being drive C:
    const char* said;
};

void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

class LostDisk : public testing::TestWithParam<LostCase> {};

TEST_P(LostDisk, IsNamedAndItsFilesAreNotClaimed) {
    const LostCase& lc = GetParam();
    const auto run_dir = std::make_shared<TempDir>();
    const TempDir& dir = *run_dir;
    const ToolRun made =
        run_tool("tl5pack", {"mkdist", "--set", "high", "--out", dir / "set", "--images"});
    ASSERT_EQ(made.status, 0) << made.err;
    // The removed image lives on under a second name, for fsck to judge.
    const std::string c = lc.image ? dir / "c.img" : dir / "work/drive-c";
    if (lc.image) {
        make_fat_image(c, 16384, {"-F", "16"});
        fs::create_hard_link(c, dir / "kept.img");
    }
    const std::string script =
        dir.write("lose.sh", std::string("#!/bin/sh\nC='") + c + "'\n" + lc.script + "\n");
    fs::permissions(script, fs::perms::owner_all);

    HostRun run;
    run.dir = run_dir; // a folder drive C: is ./drive-c of the run, below work/
    run.args = {"--os",      "dos",
                "--disk",    "A:=" + (dir / "set/disk1.img"),
                "--disk",    "A:=" + (dir / "set/disk2.img"),
                "--program", "tl5dos.exe=" + script};
    if (lc.image) run.args.insert(run.args.end(), {"--drive", "C:=" + c});
    run.keys = KEYS;
    const RunResult r = run_host(run);

    EXPECT_EQ(r.status, 74) << r.describe();
    EXPECT_NE(r.err.find("tl5ins: the " + std::string(lc.image ? "image " : "folder ") + c + " " +
                         lc.said + " while the run used it: " + std::to_string(INSTALLED) +
                         " files written to it are lost\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("tl5ins: status 74: a disk in use was removed, replaced or not flushed\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("written to C:\\TL5"), std::string::npos) << r.err;
    // The disk in A: at the end still has its rewritten install.bat.
    EXPECT_NE(r.err.find("1 file, 309 bytes written to A:\\ (image "), std::string::npos) << r.err;
    if (lc.image) {
        for (const std::string& image : {dir / "kept.img", c}) {
            if (!fs::exists(image)) continue;
            const ExternalRun fsck = fsck_check(image);
            EXPECT_EQ(fsck.status, 0) << image << "\n" << fsck.out;
        }
        EXPECT_EQ(mtype(dir / "kept.img", "TL5/TL5.MDM").size(),
                  fs::file_size(dir / "set/payload/tl5.mdm"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostDisk,
    testing::Values(
        LostCase{"image_removed", true, "rm \"$C\"", "was removed"},
        // A blank image put in its place, as a new one renamed over it.
        LostCase{"image_replaced", true,
                 "mkfs.fat -C -F 16 \"$C.new\" 16384 >/dev/null && mv \"$C.new\" \"$C\"",
                 "was replaced by another file"},
        LostCase{"folder_removed", false, "rm -r \"$C\"", "was removed"},
        // The stand-in runs in C:\TL5: the folder is renamed away
        // and another one made, holding a copy of each file.
        LostCase{"folder_replaced", false, "mv \"$C\" \"$C.old\" && cp -r \"$C.old\" \"$C\"",
                 "was replaced by another folder"}),
    [](const testing::TestParamInfo<LostCase>& i) { return std::string(i.param.name); });

} // namespace
