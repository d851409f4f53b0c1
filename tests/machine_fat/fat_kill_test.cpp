// A writer killed at random points: fsck.fat afterwards finds at worst lost
// clusters, and every file that was closed before the kill reads back whole.
#include "fat_fixture.hpp"

#include <csignal>
#include <fcntl.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace fattest;

std::string name_of(int n) {
    return "TL5\\K" + std::to_string(n) + ".BIN";
}
std::string content_of(int n) {
    return pattern(1000 + static_cast<std::size_t>(n) * 7919 % 30000, n);
}

// Writes files until killed, saying on `report` which are closed ("c N")
// and which are about to go ("d N").
[[noreturn]] void writer(const std::string& img, int first, int report) {
    std::string error;
    auto v = FatImage::mount(img, false, error);
    if (!v) _exit(3);
    v->make_dir(parts("TL5"));
    for (int n = first;; ++n) {
        if (n - first >= 4) {
            const std::string line = "d " + std::to_string(n - 4) + "\n";
            if (::write(report, line.data(), line.size()) < 0) _exit(4);
            v->remove_file(parts(name_of(n - 4)));
        }
        if (write_all(*v, name_of(n), content_of(n)) != 0) _exit(5);
        const std::string line = "c " + std::to_string(n) + "\n";
        if (::write(report, line.data(), line.size()) < 0) _exit(4);
    }
}

// fsck.fat's lines that name no damage to a file.
bool harmless(const std::string& line, const std::string& img) {
    return line.empty() || line.rfind("fsck.fat ", 0) == 0 || line.rfind("Reclaimed ", 0) == 0 ||
           line == "Leaving filesystem unchanged." || line.rfind(img + ":", 0) == 0 ||
           // A kill between the two FAT copies: the first one is the newer.
           line.rfind("FATs differ but appear to be intact", 0) == 0 ||
           line.rfind("  Using first FAT", 0) == 0 || line.rfind("1) Use first FAT", 0) == 0;
}

TEST(KilledWriter, LeavesAtWorstLostClusters) {
    tl5test::TempDir dir;
    const std::string img = dir / "disk.img";
    tl5test::make_fat_image(img, 1440);
    std::mt19937 random(20261222);
    std::set<int> complete;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int first = round * 1000;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer(img, first, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(1000 + random() % 60000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::string reports;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            reports.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << WEXITSTATUS(status);
        std::istringstream lines(reports);
        std::string kind;
        int n = 0;
        while (lines >> kind >> n) {
            if (kind == "c") complete.insert(n);
            if (kind == "d") complete.erase(n);
        }

        const tl5test::ExternalRun fsck = tl5test::fsck_check(img);
        std::istringstream out(fsck.out);
        for (std::string line; std::getline(out, line);)
            EXPECT_TRUE(harmless(line, img)) << line << "\n" << fsck.out;
        for (const int f : complete) {
            std::string path = name_of(f);
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_EQ(tl5test::run_external({"mtype", "-i", img, "::" + path}).out, content_of(f))
                << path;
        }
        // Lost clusters are given back, as a person would after a crash.
        tl5test::run_external({"fsck.fat", "-a", img});
    }
    EXPECT_GT(complete.size(), 0u);
}

} // namespace
