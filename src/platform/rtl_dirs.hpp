// The C run-time library's directory creation and its last DOS error.
#pragma once

// Directory creation: 0, or -1 with rt_doserrno() giving the DOS error.
int rt_mkdir(const char* path);
int rt_doserrno();
