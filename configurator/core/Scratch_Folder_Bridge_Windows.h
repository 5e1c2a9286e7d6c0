#pragma once
// Windows has no mkdtemp. Until the scratch folder of Image_Decompile.cpp moves behind a
// platform header, CMake gives that one file this stand-in (force-included on Windows only).
#include <cstddef>
#include <random>
#include <string>

#include <windows.h>

// Replaces the trailing "XXXXXX" of `pattern` with a name nobody uses and creates the folder;
// `pattern` on success, null otherwise.
inline char* mkdtemp(char* pattern)
{
    std::string text = pattern;
    if (text.size() < 6 || text.compare(text.size() - 6, 6, "XXXXXX") != 0) return nullptr;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = text.size() - 6; i < text.size(); ++i) text[i] = letters[seed() % 36];
        // The programs run with UTF-8 as their code page, so the narrow call takes the name as is.
        if (::CreateDirectoryA(text.c_str(), nullptr)) {
            text.copy(pattern, text.size());
            return pattern;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
    }
    return nullptr;
}
