#pragma once
// Until the log's append and the saving of read images move behind platform headers, CMake
// gives Update_Log.cpp and Read_Run.cpp on Windows what their POSIX calls lack there
// (force-included for those two files only). The C library's open, write and close exist;
// these flags have no meaning on Windows, and a new file there is an ordinary one already.
#include <fcntl.h>
#include <io.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

inline int fchmod(int, int) { return 0; }
