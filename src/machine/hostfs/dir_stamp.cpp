#include "machine/hostfs/dir_stamp.hpp"

#include <algorithm>
#include <cstdint>

namespace machine {

namespace {

constexpr std::int64_t NS = 1'000'000'000;
// Longer than a tick of the host's coarse clock, which file stamps come from
// (10 ms at the slowest), with exFAT's 10 ms steps on top.
constexpr std::int64_t TICK_NS = 20'000'000;
// Stamps in whole seconds may come from a file system that counts two-second
// steps (FAT).
constexpr std::int64_t WHOLE_SECONDS_NS = 2 * NS + TICK_NS;

std::int64_t ns(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * NS + t.tv_nsec;
}

} // namespace

DirStamp DirStamp::of(const struct stat& st) {
    return DirStamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

bool DirStamp::operator==(const DirStamp& o) const {
    return dev == o.dev && ino == o.ino && ns(modified) == ns(o.modified) &&
           ns(changed) == ns(o.changed);
}

bool stamp_settled(const DirStamp& s, const timespec& read) {
    const bool whole_seconds = s.modified.tv_nsec == 0 && s.changed.tv_nsec == 0;
    const std::int64_t latest = std::max(ns(s.modified), ns(s.changed));
    return latest < ns(read) - (whole_seconds ? WHOLE_SECONDS_NS : TICK_NS);
}

timespec host_now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

} // namespace machine
