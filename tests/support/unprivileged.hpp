// Running a program as a user who may write nothing of ours: as nobody
// through setpriv when the tests run as root, else as ourselves (then the
// caller takes the write bits off what must not be written).
#pragma once

#include <string>
#include <vector>

namespace tl5test {

// Whether the tests run as root, so that another user can be taken.
bool can_change_user();
// The words that run a command as that user (empty when not root).
std::vector<std::string> as_unprivileged();
// Lets that user write in dir (owned by nobody when root; left as it is otherwise).
void hand_over(const std::string& dir);
// Lets that user reach a temporary folder made private (0700) by its maker.
void open_to_others(const std::string& dir);

} // namespace tl5test
