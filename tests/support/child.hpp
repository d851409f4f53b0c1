// Waiting for a child process with a safety timeout, so that a run that
// hangs fails its test instead of stalling the suite.
#pragma once

#include <string>
#include <sys/types.h>

namespace tl5test {

// The child's exit status; -1 when a signal ended it or the timeout killed
// it (err then says which).
int wait_child(pid_t pid, int timeout_seconds, std::string& err);
// The same, with the signal that ended the child (0: none, or the timeout).
int wait_child(pid_t pid, int timeout_seconds, std::string& err, int& signal);

std::string read_file_or_empty(const std::string& path);

} // namespace tl5test
