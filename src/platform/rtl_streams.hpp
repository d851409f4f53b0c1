// The C run-time library's buffered streams on DOS paths ("A:tl5.mdm",
// "C:\TL5\tl5.ans"), with a caller-supplied buffer, as a DOS or OS/2 C
// compiler's library provides them.
#pragma once

#include <cstddef>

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
