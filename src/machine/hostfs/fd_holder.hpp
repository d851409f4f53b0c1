// Handing the last reference to a file descriptor to a short-lived holder
// process, for a descriptor whose close waits on the host (an inotify
// instance that held watches waits for the kernel to retire them, up to
// tens of milliseconds), so that the process can end at once.
#pragma once

namespace machine {

// Closes fd here; a holder closes it for good once this process has let go
// of it, and ends. By the time this returns the holder keeps nothing else
// open; it runs no handler of this process. Without a holder the close
// waits here.
void close_in_holder(int fd);

} // namespace machine
