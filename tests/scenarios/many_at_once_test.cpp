// Eight installations at once from one set of distribution images, with
// one answer file, onto eight C: images: the recipe of docs/host.md run as
// it stands there, then every install log verified and every image checked.
#include "support/fat_tools.hpp"
#include "support/temp_dir.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace tl5test;

namespace {

// The recipe as docs/host.md gives it: the indented lines after its heading.
std::string recipe() {
    std::ifstream in(TL5_SOURCE_DIR "/docs/host.md");
    std::string text, line;
    bool found = false;
    while (std::getline(in, line)) {
        if (line == "### Many at once") found = true;
        if (!found) continue;
        if (line.rfind("    ", 0) == 0)
            text += line.substr(4) + "\n";
        else if (!text.empty())
            break;
    }
    return text;
}

TEST(ManyAtOnce, EightInstallationsFromOneSetVerifyClean) {
    TempDir dir;
    dir.write("answers.txt", "versions = yes\noptional = yes\ndestination = C:\\TL5\n"
                             "modem = \"Hayes Smartmodem 2400\"\ndialing = tone\nport = COM2\n"
                             "colours = A\ndisks = auto\n");
    const std::string script = recipe();
    ASSERT_NE(script.find("xargs -P 8"), std::string::npos) << script;
    dir.write("recipe.sh", script);
    const ExternalRun recipe = run_external(
        {"sh", "-c", "cd '" + dir.path() + "' && PATH='" TL5_BUILD_DIR "':$PATH sh -e recipe.sh"});
    ASSERT_EQ(recipe.status, 0) << recipe.out;
    EXPECT_EQ(recipe.out.find("differs"), std::string::npos) << recipe.out;
    // The runs share the distribution images through their snapshots: a
    // set made afresh is the same, byte for byte.
    ASSERT_EQ(
        run_tool("tl5pack", {"mkdist", "--set", "high", "--out", dir / "fresh", "--images"}).status,
        0);
    for (const char* disk : {"disk1.img", "disk2.img"})
        EXPECT_EQ(dir.read(std::string("set/") + disk), dir.read(std::string("fresh/") + disk))
            << disk;
    for (int n = 1; n <= 8; ++n) {
        const std::string run = "run" + std::to_string(n);
        SCOPED_TRACE(run);
        EXPECT_NE(dir.read(run + "/out.txt").find("tl5ins: status 0: the installation is complete"),
                  std::string::npos)
            << dir.read(run + "/out.txt");
        const ToolRun verify = run_tool("tl5pack", {"verify", dir / (run + "/install.jsonl")});
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
        EXPECT_NE(verify.out.find(" 0 differences"), std::string::npos) << verify.out;
        const ExternalRun fsck = fsck_check(dir / ("c" + std::to_string(n) + ".img"));
        EXPECT_EQ(fsck.status, 0) << fsck.out;
    }
}

} // namespace
