// What tells that a host directory changed without reading it: its identity
// and its modification and change stamps, which move whenever a name in it is
// made, removed or renamed. A stamp can only be trusted once the host's clock
// has moved past it: a change later in the same tick of the clock that file
// stamps come from, or in the same step of a file system that keeps coarse
// stamps, may leave the stamp as it was.
#pragma once

#include <ctime>
#include <sys/stat.h>

namespace machine {

struct DirStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec modified{};
    timespec changed{};

    static DirStamp of(const struct stat& st);
    bool operator==(const DirStamp& o) const;
};

// Whether any change after `read` (the host's time once the directory had
// been read) is certain to give the directory another stamp than s.
bool stamp_settled(const DirStamp& s, const timespec& read);

// The host's time now, as file stamps count it.
timespec host_now();

} // namespace machine
