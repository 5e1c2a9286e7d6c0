// Linked into each program and test program, not into a library, so that it runs before
// main. The C library on Windows writes every "\n" as "\r\n" unless a file is opened in binary
// mode: a log line, a trace, a CSV or a language file written there (its "\r\n" becoming
// "\r\r\n") would differ from Linux. Every file and standard output and error pass their
// bytes unchanged, as on Linux; standard input keeps its text mode, so that an answer typed
// in a console reads the same.
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

namespace {
const bool Binary_Files = [] {
    _fmode = _O_BINARY;
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    return true;
}();
}
