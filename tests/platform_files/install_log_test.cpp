// The install log puts a file's new record in place of its old one when a
// file made in the run changes again, and appends it to a pipe.
#include "machine/records/install_log.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Made {
    bool supersedes = false; // takes the place of the file's earlier record
};

machine::FileChange made(const std::string& dos, std::uint64_t bytes, const Made& how = {}) {
    const bool supersedes = how.supersedes;
    machine::FileChange c;
    c.dos = dos;
    c.where.path = "/dest/" + dos.substr(3);
    c.bytes = bytes;
    c.sha256 = std::string(64, supersedes ? 'b' : 'a');
    c.supersedes = supersedes;
    return c;
}

// "event change dos bytes" of each record, failing on one that is no JSON.
std::vector<std::string> records(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        std::string r = j.at("event").get<std::string>();
        if (r == "file")
            r += " " + j.at("change").get<std::string>() + " " + j.at("dos").get<std::string>() +
                 " " + std::to_string(j.at("bytes").get<std::uint64_t>());
        out.push_back(r);
    }
    return out;
}

void tell(machine::InstallLog& log) {
    log.file_changed(made("C:\\BIG.EXE", 1234567));
    machine::DirMade dir;
    dir.dos = "C:\\TL5";
    dir.where.path = "/dest/TL5";
    log.dir_made(dir);
    log.file_changed(made("C:\\NEXT.EXE", 10));
    log.file_changed(made("C:\\BIG.EXE", 7, {.supersedes = true})); // shorter: the rest moves up
    log.finished(0);
}

// The log is written anew whole and takes the old one's name: a link to it
// stays a link, and the file keeps its permissions.
TEST(InstallLogFile, AFileChangedAgainKeepsItsOneRecordInPlace) {
    for (const bool linked : {false, true}) {
        tl5test::TempDir dir;
        dir.mkdir("logs");
        std::string path = dir / "logs/log.jsonl";
        if (linked) {
            ASSERT_EQ(::symlink("logs/log.jsonl", (dir / "link.jsonl").c_str()), 0);
            path = dir / "link.jsonl";
        }
        struct stat before {
        }, after{};
        {
            machine::InstallLog log(path);
            ASSERT_EQ(::chmod((dir / "logs/log.jsonl").c_str(), 0640), 0);
            ASSERT_EQ(::stat((dir / "logs/log.jsonl").c_str(), &before), 0);
            tell(log);
        }
        EXPECT_EQ(records(dir.read("logs/log.jsonl")),
                  (std::vector<std::string>{"file created C:\\BIG.EXE 7", "dir",
                                            "file created C:\\NEXT.EXE 10", "end"}))
            << linked;
        ASSERT_EQ(::stat((dir / "logs/log.jsonl").c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "a new file";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(dir.list("logs").size(), 1u) << "no file left beside it";
        if (linked) {
            struct stat link {};
            ASSERT_EQ(::lstat(path.c_str(), &link), 0);
            EXPECT_TRUE(S_ISLNK(link.st_mode));
        }
    }
}

// A new log that a killed run left beside the log (its lock free) goes when
// the next run opens that log; one another run holds, and files of other
// names, stay. The new log holds its lock while it is the log.
TEST(InstallLogFile, NewLogsLeftByAKilledRunGo) {
    tl5test::TempDir dir;
    const std::string stale = dir.write("log.jsonl.Ab3xYz", "{\"event\":\"dir\"");
    const std::string held = dir.write("log.jsonl.HeLd00", "being written");
    const std::vector<std::string> kept = {held, dir.write("log.jsonl.toolong", "x"),
                                           dir.write("log.jsonl.a-b.cd", "x"),
                                           dir.write("other.jsonl.Ab3xYz", "x")};
    const int lock = ::open(held.c_str(), O_RDWR);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    {
        machine::InstallLog log(dir / "log.jsonl");
        EXPECT_FALSE(dir.exists("log.jsonl.Ab3xYz"));
        for (const std::string& k : kept) EXPECT_TRUE(std::filesystem::exists(k)) << k;
        tell(log);
        const int probe = ::open((dir / "log.jsonl").c_str(), O_RDONLY);
        EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the rewritten log is held";
        ::close(probe);
    }
    ::close(lock);
}

TEST(InstallLogFile, APipeGetsTheRecordAgainAtItsEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string text;
    std::thread reader([&] {
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    });
    {
        machine::InstallLog log("/proc/self/fd/" + std::to_string(fds[1]));
        close(fds[1]);
        tell(log);
    }
    reader.join();
    close(fds[0]);
    EXPECT_EQ(records(text), (std::vector<std::string>{"file created C:\\BIG.EXE 1234567", "dir",
                                                       "file created C:\\NEXT.EXE 10",
                                                       "file created C:\\BIG.EXE 7", "end"}));
}

} // namespace
