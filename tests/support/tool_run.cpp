/*
 * Runs a program in a forked child and gathers its output through temporary files. Unlike a pipe,
 * a file does not block a child that writes much while the parent is only waiting, so the parent
 * can read it all afterwards.
 */
#include "support/tool_run.hpp"

#include "support/child.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tl5test {

namespace {

// A temporary file for one output stream, removed with the object.
class Capture {
  public:
    Capture() : fd_(mkstemp(name_)) {}
    ~Capture() {
        ::close(fd_);
        ::unlink(name_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    int fd() const { return fd_; }
    std::string text() const { return read_file_or_empty(name_); }

  private:
    // This must stay declared before fd_: members are initialised in that order, and mkstemp
    // replaces the X's in place.
    char name_[32] = "/tmp/tl5-tool-out-XXXXXX";
    int fd_;
};

} // namespace

ToolRun run_tool(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, int timeout_seconds) {
    const std::string path =
        program.starts_with('/') ? program : std::string(TL5_BUILD_DIR) + "/" + program;
    Capture out, err;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_RDONLY);
        ::dup2(null_fd, 0);
        ::dup2(out.fd(), 1);
        ::dup2(err.fd(), 2);
        // The child leaves through _exit so that it does not flush stdio buffers copied from the
        // parent. Status 126 means the folder could not be entered, 127 that the program could not
        // be started.
        if (!dir.empty() && ::chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        _exit(127);
    }
    ToolRun r;
    r.status = wait_child(pid, timeout_seconds, r.err);
    r.out = out.text();
    r.err = err.text() + r.err;
    return r;
}

} // namespace tl5test
