// `cmake --install` of this build into a fresh prefix: the programs, their
// man pages, the host's document and the sample sets, and an installed
// tl5ins that finds its disks.
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "support/tree_state.hpp"
#include "support/unprivileged.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_source(const std::string& rel) {
    std::ifstream in(TL5_SOURCE_DIR "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `cmake --install` of this build into prefix, its output in install.log.
int install_into(const tl5test::TempDir& dir, const std::string& prefix) {
    return shell(std::string("'") + CMAKE_COMMAND + "' --install '" TL5_BUILD_DIR "' --prefix '" +
                 prefix + "' >'" + (dir / "install.log") + "' 2>&1");
}

TEST(Install, PutsProgramsManPagesAndSampleSetsUnderThePrefix) {
    tl5test::TempDir dir;
    const std::string prefix = dir / "prefix";
    ASSERT_EQ(install_into(dir, prefix), 0) << dir.read("install.log");
    for (const char* file :
         {"bin/tl5ins", "bin/tl5pack", "bin/tl5prog", "bin/tl5shot", "share/man/man1/tl5ins.1",
          "share/man/man1/tl5pack.1", "share/man/man1/tl5prog.1", "share/man/man1/tl5shot.1",
          "share/tl5ins/dist/high/disk1/install.BAT", "share/tl5ins/dist/high/disk2",
          "share/tl5ins/dist/low/disk4"})
        EXPECT_TRUE(dir.exists(std::string("prefix/") + file)) << file;
    EXPECT_FALSE(dir.exists("prefix/share/tl5ins/dist/high/payload")) << "test data stays out";

    // The pages as written, and the document they point to.
    for (const char* program : {"tl5ins", "tl5pack", "tl5prog", "tl5shot"})
        EXPECT_EQ(dir.read("prefix/share/man/man1/" + std::string(program) + ".1"),
                  read_source("docs/man/" + std::string(program) + ".1"))
            << program;
    EXPECT_EQ(dir.read("prefix/share/doc/tl5ins/host.md"), read_source("docs/host.md"));

    // The installed host finds the installed sample set and the stand-in.
    dir.mkdir("work");
    const std::string run = "cd '" + (dir / "work") + "' && '" + prefix +
                            "/bin/tl5ins' --headless --keys Esc </dev/null >out 2>err";
    EXPECT_EQ(shell(run), 255) << dir.read("work/err");
    EXPECT_TRUE(dir.exists("work/drive-c"));
    // Headless, standard error carries only the closing summary.
    EXPECT_EQ(dir.read("work/err").rfind("tl5ins: status 255: ", 0), 0u) << dir.read("work/err");
}

// An installed tl5ins run by someone who may write nothing of the prefix
// (nobody when the tests run as root, else a prefix without write bits)
// installs, and leaves the prefix, and the sample set in it, as built.
TEST(Install, AUserWhoCannotWriteThePrefixInstallsAndThePrefixStaysAsBuilt) {
    tl5test::TempDir dir;
    const std::string prefix = dir / "prefix";
    ASSERT_EQ(install_into(dir, prefix), 0) << dir.read("install.log");
    const std::string shipped = prefix + "/share/tl5ins/dist/high";
    for (const char* disk : {"disk1", "disk2"})
        EXPECT_EQ(tl5test::tree_state(shipped + "/" + disk, true),
                  tl5test::tree_state(std::string(TL5_BUILD_DIR "/dist/high/") + disk, true))
            << disk;
    if (!tl5test::can_change_user()) {
        ASSERT_EQ(shell("chmod -R a-w '" + prefix + "'"), 0);
    }
    tl5test::open_to_others(dir.path());
    const std::string work = dir.mkdir("work");
    tl5test::hand_over(work);
    const std::string before = tl5test::tree_state(prefix);
    std::string as;
    for (const std::string& w : tl5test::as_unprivileged()) as += w + " ";
    const std::string run =
        "cd '" + work + "' && " + as + "'" + prefix +
        "/bin/tl5ins' --headless --keys \"Up Enter Enter Enter Enter Enter 'COM2' "
        "Enter Enter disk A:2 Enter\" </dev/null >out 2>err";
    EXPECT_EQ(shell(run), 0) << dir.read("work/err");
    EXPECT_NE(dir.read("work/err").find(" written to C:\\TL5 (host folder "), std::string::npos)
        << dir.read("work/err");
    EXPECT_EQ(tl5test::tree_state(prefix), before);
    if (!tl5test::can_change_user()) shell("chmod -R u+w '" + prefix + "'");
}

} // namespace
