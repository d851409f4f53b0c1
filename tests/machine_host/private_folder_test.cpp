// Private folders made by many processes at once, each of which first clears
// away the folders it judges stale: no process may take another's folder as
// stale while that one is still being made, nor fail to make its own.
#include "machine/host/private_folder.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(PrivateFolder, ManyMadeAtOnceEachKeepTheirOwn) {
    tl5test::TempDir dir;
    const std::string temp = dir / "tmp";
    std::filesystem::create_directories(temp);
    std::vector<pid_t> children;
    for (int c = 0; c < 12; ++c) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("TMPDIR", temp.c_str(), 1);
            int status = 0;
            for (int i = 0; i < 400 && status == 0; ++i) {
                const auto folder = machine::PrivateFolder::make("tl5-race-");
                if (!folder)
                    status = 1;
                else if (!std::filesystem::is_directory(folder->path()))
                    status = 2;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "1: not made, 2: taken away while held; got " << status;
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "each goes with its holder";
}

} // namespace
