// Linked into each console program, not into a library, so that it runs before main. Their
// texts are UTF-8 ("COM3 — FT232R USB UART", "Prüfstand"); a console shows bytes in its own
// code page, so it is switched to UTF-8 while the program runs and given its page back at exit.
#include <cstdlib>

#include <windows.h>

namespace {
UINT Console_Page = 0;

void Give_Page_Back() { ::SetConsoleOutputCP(Console_Page); }

const bool Console_In_Utf8 = [] {
    Console_Page = ::GetConsoleOutputCP();  // 0 without a console: nothing to switch
    if (Console_Page != 0 && Console_Page != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) std::atexit(Give_Page_Back);
    return true;
}();
}
