/*
 * The effective user id decides here: only root gets a setpriv prefix and a change of owner.
 */
#include "support/unprivileged.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace tl5test {

namespace {

// Must stay equal to the ids spelled out in the setpriv words.
constexpr uid_t NOBODY = 65534;

} // namespace

bool can_change_user() {
    return ::geteuid() == 0;
}

std::vector<std::string> as_unprivileged() {
    if (!can_change_user()) return {};
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

void hand_over(const std::string& dir) {
    if (can_change_user() && ::chown(dir.c_str(), NOBODY, NOBODY) != 0) return;
}

void open_to_others(const std::string& dir) {
    ::chmod(dir.c_str(), 0755);
}

} // namespace tl5test
