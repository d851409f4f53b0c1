// Runs the tl5pack program as a child process, and a temporary folder.
#pragma once

#include "support/tool_run.hpp"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

inline tl5test::ToolRun run_tl5pack(const std::vector<std::string>& args) {
    return tl5test::run_tool("tl5pack", args);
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
