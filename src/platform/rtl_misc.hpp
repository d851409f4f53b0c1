// The C run-time library's services besides files: console output, the
// calendar clock, the break signal, far memory and the process end.
#pragma once

#include <cstdint>
#include <ctime>

// Standard output: to the emulated console at the cursor, as DOS shows it.
int rt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Calendar clock, whole seconds since the epoch.
std::time_t rt_time();

// signal(SIGINT, SIG_IGN): Ctrl+C and Ctrl+Break no longer end the program.
void rt_ignore_break();

// Far memory; nullptr when the machine's memory limit is reached.
void* rt_farmalloc(std::uint32_t bytes);

// Ends the program with this exit status: open files are flushed and closed.
[[noreturn]] void rt_exit(int status);
