#include "machine/hostfs/fd_holder.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace machine {

namespace {

// A holder that shares this process's memory shares with it the thread data
// (errno) of the thread that made it, which goes on ending the process: the
// holder makes its system calls directly and touches nothing but its own
// stack. The result is the call's, or minus its errno.
#if defined(__x86_64__) || defined(__aarch64__)
__attribute__((always_inline, no_sanitize("address", "undefined"))) inline long
sys(long number, long a, long b = 0, long c = 0) {
#if defined(__x86_64__)
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c)
                 : "rcx", "r11", "memory");
    return result;
#else
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a;
    register long x1 asm("x1") = b;
    register long x2 asm("x2") = c;
    asm volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    return x0;
#endif
}
#else
inline long sys(long number, long a, long b = 0, long c = 0) {
    const long result = ::syscall(number, a, b, c);
    return result < 0 ? -errno : result;
}
#endif

// Where the host has no close_range, descriptors are closed one by one up
// to this one.
constexpr long LAST_FD_ONE_BY_ONE = 4095;

__attribute__((always_inline, no_sanitize("address", "undefined"))) inline void
close_span(long first, long last) {
    if (first > last || sys(SYS_close_range, first, last) == 0) return;
    for (long d = first; d <= last && d <= LAST_FD_ONE_BY_ONE; ++d) sys(SYS_close, d);
}

// The holder's work: everything but fd and gone closed, then fd once the
// process has let go of its copy (gone's end of file), then its end.
__attribute__((noreturn, no_sanitize("address", "undefined"))) void hold_until_gone(int fd,
                                                                                    int gone) {
    const int low = fd < gone ? fd : gone, high = fd < gone ? gone : fd;
    close_span(0, low - 1);
    close_span(low + 1, high - 1);
    close_span(high + 1, static_cast<long>(~0U));
    char byte;
    while (sys(SYS_read, gone, reinterpret_cast<long>(&byte), 1) == -EINTR) {
    }
    sys(SYS_close, fd);
    sys(SYS_exit, 0);
    __builtin_unreachable();
}

#if defined(__x86_64__) || defined(__aarch64__)

struct Held {
    int fd;
    int gone; // read end of a pipe whose write end only this process holds
};

// Static: the holder's stack and what it holds outlive the process's own
// use of them, as the holder keeps the memory until it ends.
Held held;
alignas(16) char holder_stack[16 * 1024];

__attribute__((no_sanitize("address", "undefined"))) int hold(void*) {
    hold_until_gone(held.fd, held.gone);
}

// Valgrind makes no process that shares another's memory but a thread,
// and it ends the program that asks for one.
bool under_valgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

#endif

// A holder that shares this process's memory where it can: no page tables
// are copied, and what the process's end would tear down is torn down by
// the holder; else a copy of the process. Every signal is blocked in it: no
// handler of the process runs there.
bool start_holder(int fd, int gone) {
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    pid_t pid = -1;
#if defined(__x86_64__) || defined(__aarch64__)
    // One stack, for the first holder: a later one may still be on it.
    static bool stack_taken = false;
    if (!stack_taken && !under_valgrind()) {
        stack_taken = true;
        held = Held{fd, gone};
        pid = ::clone(hold, holder_stack + sizeof holder_stack, CLONE_VM | SIGCHLD, nullptr);
    } else
#endif
    {
        pid = ::fork();
        if (pid == 0) hold_until_gone(fd, gone);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return pid > 0;
}

} // namespace

void close_in_holder(int fd) {
    // gone: the holder waits for its end of file, once this process has
    // closed fd. ready: this process waits for its end of file, once the
    // holder has closed everything but fd and gone's read end.
    int gone[2] = {-1, -1}, ready[2] = {-1, -1};
    if (::pipe2(gone, O_CLOEXEC) == 0 && ::pipe2(ready, O_CLOEXEC) == 0 &&
        start_holder(fd, gone[0])) {
        ::close(ready[1]);
        ready[1] = -1;
        char byte;
        while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    for (const int other : {ready[0], ready[1], gone[0]})
        if (other >= 0) ::close(other);
    // With a holder this close is not the last; the holder's follows.
    ::close(fd);
    if (gone[1] >= 0) ::close(gone[1]);
}

} // namespace machine
