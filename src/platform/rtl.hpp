// The C run-time library's services on DOS paths, as a DOS or OS/2 C
// compiler's library provides them: buffered streams (with a caller-supplied
// buffer), low-level handles, directory creation, console output, the
// calendar clock, far memory, the break signal and the process end.
// Paths are DOS paths ("A:tl5.mdm", "C:\TL5\tl5.ans", "install.bat").
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

struct RtFile; // a buffered stream

enum { RT_EOF = -1 };
enum { RT_IOFBF = 0, RT_IOLBF = 1, RT_IONBF = 2 };
// Modes: "r", "rb", "w", "wb", "w+", "a", "ab". Without 'b' the stream is in
// text mode: '\n' is written as CR LF.
RtFile* rt_fopen(const char* path, const char* mode);
int rt_setvbuf(RtFile* f, char* buf, int mode, std::size_t size);
int rt_fputc(int c, RtFile* f); // the byte, or RT_EOF when writing failed
int rt_fputs(const char* s, RtFile* f);
int rt_fprintf(RtFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int rt_fflush(RtFile* f); // 0 or RT_EOF
int rt_fclose(RtFile* f); // 0 or RT_EOF
int rt_fileno(RtFile* f); // the stream's handle, usable as an HFILE
// The free part of a stream's buffer, for a caller that places bytes there
// itself, short of the last place: the byte that fills the buffer goes
// through rt_fputc, which writes the buffer out. size is 0 when every byte
// must go through rt_fputc (text mode, not fully buffered or not yet
// buffered, not writable, faults configured). rt_fputcommit then takes the
// first count bytes placed there as that many rt_fputc calls.
char* rt_fputroom(RtFile* f, std::size_t& size);
void rt_fputcommit(RtFile* f, std::size_t count);

// Low-level handles (also HFILE values for DosQFileInfo / DosSetFileInfo).
enum { RT_O_RDONLY = 0x0000, RT_O_BINARY = 0x8000 };
enum { RT_SEEK_SET = 0, RT_SEEK_CUR = 1, RT_SEEK_END = 2 };
int rt_open(const char* path, int flags);           // handle, or -1
int rt_read(int handle, void* buf, unsigned count); // bytes read, 0 at end, -1 on failure
long rt_filelength(int handle);                     // -1 on failure
long rt_lseek(int handle, long offset, int whence); // new position, -1 on failure
int rt_close(int handle);

// Directory creation: 0, or -1 with rt_doserrno() giving the DOS error.
int rt_mkdir(const char* path);
int rt_doserrno();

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
