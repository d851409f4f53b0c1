// The built stand-in, run as the installed program would be.
#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(int fd) {
    std::string s;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Runs tl5prog in dir with the arguments; small outputs only (read after the end).
Outcome run_standin(const std::string& dir, std::vector<std::string> args) {
    const std::string program = TL5_BUILD_DIR "/tl5prog";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    pid_t pid = 0;
    Outcome o;
    const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    o.out = slurp(out[0]);
    o.err = slurp(err[0]);
    if (rc != 0) return o;
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    if (WIFEXITED(ws)) o.status = WEXITSTATUS(ws);
    return o;
}

const char GOOD[] = "COM2\r\n0\r\nHayes Smartmodem 2400\r\n2400\r\nT\r\nF\r\nmono\r\n";

TEST(StandinProgram, SaysWhatItSetsUpAndEndsWithZero) {
    tl5test::TempDir dir;
    dir.write("ins_$$$", GOOD);
    const Outcome o = run_standin(dir.path(), {"setport COM2"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "tl5prog: port COM2, 2400 baud, tone dialing, modem Hayes Smartmodem "
                     "2400, colours monochrome\n");
}

TEST(StandinProgram, RefusesWhatItCannotSetUp) {
    tl5test::TempDir dir;
    const Outcome missing = run_standin(dir.path(), {"setport COM2"});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("no settings file ins_$$$"), std::string::npos) << missing.err;

    dir.write("ins_$$$", GOOD);
    const Outcome other_port = run_standin(dir.path(), {"setport COM1"});
    EXPECT_NE(other_port.status, 0);
    EXPECT_NE(other_port.err.find("port COM2"), std::string::npos) << other_port.err;

    const Outcome no_argument = run_standin(dir.path(), {});
    EXPECT_NE(no_argument.status, 0);
    EXPECT_NE(no_argument.err.find("usage"), std::string::npos);

    dir.write("ins_$$$", "COM2\r\n0\r\nm\r\n2400\r\nX\r\nF\r\nmono\r\n");
    const Outcome malformed = run_standin(dir.path(), {"setport COM2"});
    EXPECT_NE(malformed.status, 0);
    EXPECT_NE(malformed.err.find("line 5"), std::string::npos) << malformed.err;
    EXPECT_EQ(malformed.out, "");
}

} // namespace
