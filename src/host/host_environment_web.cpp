// In the web build a person is there when a page runs the program (it gives
// the program its drawing and key calls); under node, or in the page's
// headless test runs, nobody is. The program's own folder is the root of its
// file system, which holds no bundled disks: the page names its disks.
#include "host/options.hpp"

#include <climits>
#include <emscripten.h>
#include <unistd.h>

namespace host {

namespace {

EM_JS(int, page_present, (), { return Module.tl5page ? 1 : 0; });

} // namespace

HostEnvironment HostEnvironment::of_process() {
    HostEnvironment env;
    env.exe_dir = "/";
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) != nullptr) env.work_dir = buf;
    env.stdin_terminal = page_present() != 0;
    return env;
}

} // namespace host
