// The C run-time library's low-level file handles on DOS paths.
#pragma once

// Low-level handles (also HFILE values for DosQFileInfo / DosSetFileInfo).
enum { RT_O_RDONLY = 0x0000, RT_O_BINARY = 0x8000 };
enum { RT_SEEK_SET = 0, RT_SEEK_CUR = 1, RT_SEEK_END = 2 };
int rt_open(const char* path, int flags);           // handle, or -1
int rt_read(int handle, void* buf, unsigned count); // bytes read, 0 at end, -1 on failure
long rt_filelength(int handle);                     // -1 on failure
long rt_lseek(int handle, long offset, int whence); // new position, -1 on failure
int rt_close(int handle);
