# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so std::thread works).
# Libraries built for Windows (Qt, pugixml, GoogleTest) are found under the prefixes listed in
# STRUTTOR_WINDOWS_PREFIXES; everything else comes from the MinGW sysroot, never from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${STRUTTOR_WINDOWS_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${STRUTTOR_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine, so CTest can run them as it runs the Linux ones.
find_program(STRUTTOR_WINE NAMES wine64 wine)
if(STRUTTOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STRUTTOR_WINE})
endif()
