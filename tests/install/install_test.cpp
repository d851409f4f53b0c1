// `cmake --install` of this build into a fresh prefix: the programs, their
// man pages and the sample sets, and an installed tl5ins that finds its disks.
#include "support/child.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, PutsProgramsManPagesAndSampleSetsUnderThePrefix) {
    tl5test::TempDir dir;
    const std::string prefix = dir / "prefix";
    ASSERT_EQ(shell(std::string("'") + CMAKE_COMMAND +
                    "' --install '" TL5_BUILD_DIR "' --prefix '" + prefix + "' >'" +
                    (dir / "install.log") + "' 2>&1"),
              0)
        << dir.read("install.log");
    for (const char* file :
         {"bin/tl5ins", "bin/tl5pack", "bin/tl5prog", "bin/tl5shot", "share/man/man1/tl5ins.1",
          "share/man/man1/tl5pack.1", "share/man/man1/tl5prog.1", "share/man/man1/tl5shot.1",
          "share/tl5ins/dist/high/disk1/install.BAT", "share/tl5ins/dist/high/disk2",
          "share/tl5ins/dist/low/disk4"})
        EXPECT_TRUE(dir.exists(std::string("prefix/") + file)) << file;
    EXPECT_FALSE(dir.exists("prefix/share/tl5ins/dist/high/payload")) << "test data stays out";

    const std::string page = dir.read("prefix/share/man/man1/tl5ins.1");
    EXPECT_NE(page.find(".TH TL5INS \"1\""), std::string::npos) << page.substr(0, 200);
    for (const char* text : {"Ctrl+F4", "docs/host.md", "\\-\\-screen\\-log"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    const std::string shot = dir.read("prefix/share/man/man1/tl5shot.1");
    for (const char* text : {".TH TL5SHOT \"1\"", "\\-\\-width", "Exit status"})
        EXPECT_NE(shot.find(text), std::string::npos) << text;

    // The installed host finds the installed sample set and the stand-in.
    dir.mkdir("work");
    const std::string run = "cd '" + (dir / "work") + "' && '" + prefix +
                            "/bin/tl5ins' --headless --keys Esc </dev/null >out 2>err";
    EXPECT_EQ(shell(run), 255) << dir.read("work/err");
    EXPECT_TRUE(dir.exists("work/drive-c"));
    // Headless, standard error carries only the closing summary.
    EXPECT_EQ(dir.read("work/err").rfind("tl5ins: status 255: ", 0), 0u) << dir.read("work/err");
}

} // namespace
