// A writer killed at random points: fsck.fat afterwards finds at worst lost
// clusters, and every file that was closed before the kill reads back whole.
#include "fat_fixture.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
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
        if (!write_all(*v, name_of(n), content_of(n)).ok()) _exit(5);
        const std::string line = "c " + std::to_string(n) + "\n";
        if (::write(report, line.data(), line.size()) < 0) _exit(4);
    }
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
        // The kill comes some time after the first close, however slowly
        // the writer starts on a loaded machine: every round leaves a file.
        std::string reports;
        char buf[4096];
        for (ssize_t n;
             reports.find('\n') == std::string::npos && (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            reports.append(buf, static_cast<std::size_t>(n));
        ::usleep(1000 + random() % 60000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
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
        EXPECT_EQ(tl5test::fsck_damage(fsck, img), "") << fsck.out;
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

// A file that grows in three sessions and one that is cut and written again,
// killed at each of the writer's image writes in turn (strace stops it
// there): every state the image passes through is one fsck.fat accepts, and
// each file holds at least what it held at its last close.
constexpr const char* WRITER_IMAGE = "TL5_KILLED_WRITER_IMAGE";
constexpr std::size_t SESSION_BYTES[] = {3000, 1500, 1500};
const std::string GROWN = pattern(6000, 7);
const std::string CUT = pattern(700, 8);
const std::string REWRITTEN = pattern(100, 9);

// Notes each close in image + ".closed" as "NAME BYTES" (a host write that
// strace lets through).
[[noreturn]] void growing_writer(const std::string& img) {
    std::ofstream closed(img + ".closed");
    std::string error;
    auto v = FatImage::mount(img, false, error);
    if (!v) std::_Exit(3);
    std::size_t size = 0;
    for (const std::size_t bytes : SESSION_BYTES) {
        int file = 0;
        bool created = false;
        machine::fat::FatOpen how;
        how.write = how.create = true;
        if (!v->open(parts("GROWN.BIN"), how, file, created).ok()) std::_Exit(4);
        std::size_t written = 0;
        v->write(file, size,
                 std::span(reinterpret_cast<const std::uint8_t*>(GROWN.data() + size), bytes),
                 written);
        if (!v->close(file).ok()) std::_Exit(5);
        size += bytes;
        closed << "GROWN.BIN " << size << std::endl;
    }
    if (!write_all(*v, "CUT.BIN", CUT).ok()) std::_Exit(6);
    closed << "CUT.BIN " << CUT.size() << std::endl;
    if (!write_all(*v, "CUT.BIN", REWRITTEN).ok()) std::_Exit(7);
    closed << "CUT.BIN " << REWRITTEN.size() << std::endl;
    v.reset();
    std::_Exit(0); // no exit handlers: the sanitizers' leak check cannot run under strace
}

// Runs this test program as the writer under strace, killed as it starts
// its n-th image write (0: not killed); the number of writes it made.
int run_writer(const std::string& img, int n) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string trace = img + ".trace";
    std::vector<std::string> argv{"strace", "-f", "-qq", "-o", trace, "-e", "trace=pwrite64"};
    if (n > 0)
        argv.insert(argv.end(), {"-e", "inject=pwrite64:signal=SIGKILL:when=" + std::to_string(n)});
    argv.insert(argv.end(), {self, "--gtest_filter=KilledWriter.EveryWriteOfAGrowingFile*"});
    ::setenv(WRITER_IMAGE, img.c_str(), 1);
    tl5test::run_external(argv);
    ::unsetenv(WRITER_IMAGE);
    const std::string text = file_bytes(trace);
    int writes = 0;
    for (std::size_t at = 0; (at = text.find("pwrite64(", at)) != std::string::npos; ++at) ++writes;
    return writes;
}

TEST(KilledWriter, EveryWriteOfAGrowingFileIsASafePlaceToStop) {
    if (const char* img = std::getenv(WRITER_IMAGE)) growing_writer(img);
    if (tl5test::run_external({"strace", "-qq", "-o", "/dev/null", "true"}).status != 0)
        GTEST_SKIP() << "strace cannot trace here";
    tl5test::TempDir dir;
    const std::string blank = dir / "blank.img";
    tl5test::make_fat_image(blank, 1440);
    const std::string img = dir / "disk.img";
    std::filesystem::copy_file(blank, img);
    const int writes = run_writer(img, 0);
    ASSERT_GT(writes, 10);
    EXPECT_EQ(read_all(*mount(img), "GROWN.BIN"), GROWN);
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
        std::filesystem::copy_file(blank, img, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(img + ".closed");
        run_writer(img, n);
        const tl5test::ExternalRun fsck = tl5test::fsck_check(img);
        EXPECT_EQ(tl5test::fsck_damage(fsck, img), "") << fsck.out;
        std::map<std::string, std::size_t> closed;
        std::istringstream lines(file_bytes(img + ".closed"));
        std::string name;
        std::size_t bytes = 0;
        while (lines >> name >> bytes) closed[name] = bytes;
        auto v = mount(img, {.readonly = true});
        ASSERT_NE(v, nullptr);
        if (closed.count("GROWN.BIN") != 0) {
            const std::string got = read_all(*v, "GROWN.BIN");
            EXPECT_GE(got.size(), closed["GROWN.BIN"]);
            EXPECT_EQ(got, GROWN.substr(0, got.size()));
        }
        if (closed.count("CUT.BIN") != 0) {
            const std::string got = read_all(*v, "CUT.BIN");
            // Cut to nothing at its second open, then written again.
            const bool known = got == CUT || got.empty() || got == REWRITTEN;
            EXPECT_TRUE(known) << got.size() << " bytes";
            if (closed["CUT.BIN"] == REWRITTEN.size()) {
                EXPECT_EQ(got, REWRITTEN);
            }
        }
    }
}

} // namespace
