/*
 * Converts between UTF-8 and UTF-16 by calling the Windows conversion function twice, first to
 * measure and then to fill a buffer of exactly that size. It also turns an error code into the
 * system's message text.
 */
#include "Wide_Text.h"

#include <windows.h>

std::wstring Wide_Text(std::string_view utf8)
{
    if (utf8.empty()) return {};
    // With no output buffer, the call returns the needed length. The explicit input length means
    // no terminator is read or written. A failed call returns 0, which gives an empty string.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8_Text(std::wstring_view wide)
{
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string System_Error_Text(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates the text because of FORMAT_MESSAGE_ALLOCATE_BUFFER, so it is released
    // with LocalFree.
    std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
    if (text) ::LocalFree(text);
    // Trailing line ends, spaces and periods are removed together: a message ending in ".\r\n"
    // loses all three characters.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : Utf8_Text(message);
}
