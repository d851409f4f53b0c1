// Runs the tl5pack program as a child process: its exit status and what it
// wrote to standard error.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ToolResult {
    int status = -1;
    std::string errors;
};

inline ToolResult run_tl5pack(const std::vector<std::string>& args) {
    const std::string program = std::string(TL5_BUILD_DIR) + "/tl5pack";
    char err_name[] = "/tmp/tl5pack-stderr-XXXXXX";
    const int err_fd = mkstemp(err_name);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err_fd, 2);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolResult r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    lseek(err_fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(err_fd, buf, sizeof buf)) > 0)
        r.errors.append(buf, static_cast<std::size_t>(n));
    close(err_fd);
    unlink(err_name);
    return r;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
  public:
    TempDir() {
        char name[] = "/tmp/tl5pack-test-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
