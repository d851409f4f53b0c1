#include "machine/hostfs/fd_holder.hpp"
#include "support/temp_dir.hpp"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The holder outlives the process that made it: as a subreaper the test
// gets it when that process ends.
class Subreaper {
  public:
    Subreaper() { made_ = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
    ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    Subreaper(const Subreaper&) = delete;
    Subreaper& operator=(const Subreaper&) = delete;
    bool made() const { return made_; }

  private:
    bool made_ = false;
};

// The status of the next child to end, or -1 after a few seconds.
int next_child_status(pid_t& pid) {
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) return status;
        if (pid < 0 && errno != EINTR) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// A process hands instances with a watch over and ends: its copies are
// closed at once, its output (a pipe it holds) ends with it, and each
// holder ends normally once it has closed its instance for good. The
// second holder cannot share the first one's stack.
TEST(FdHolder, ProcessLetsGoAtOnceAndEachHolderEndsNormally) {
    constexpr int HOLDERS = 2;
    tl5test::TempDir dir;
    const Subreaper subreaper;
    ASSERT_TRUE(subreaper.made());
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(out[0]);
        bool closed_here = true;
        for (int i = 0; i < HOLDERS; ++i) {
            const int fd = ::inotify_init1(IN_CLOEXEC);
            if (fd < 0 || ::inotify_add_watch(fd, dir.path().c_str(), IN_CREATE) < 0) ::_exit(2);
            machine::close_in_holder(fd);
            closed_here = closed_here && ::fcntl(fd, F_GETFD) < 0 && errno == EBADF;
        }
        ::_exit(closed_here ? 0 : 1);
    }
    ::close(out[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Nothing of the process stays open in a holder.
    ASSERT_EQ(::fcntl(out[0], F_SETFL, O_NONBLOCK), 0);
    char byte;
    EXPECT_EQ(::read(out[0], &byte, 1), 0) << "the output is still open: " << errno;
    ::close(out[0]);

    for (int i = 0; i < HOLDERS; ++i) {
        pid_t holder = 0;
        status = next_child_status(holder);
        ASSERT_NE(status, -1) << "holder " << i << " did not end";
        EXPECT_NE(holder, pid);
        EXPECT_TRUE(WIFEXITED(status)) << "holder status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
