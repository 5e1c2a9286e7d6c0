#pragma once
// What the tests need of their system, asked the same way on Linux and Windows.
#include <filesystem>
#include <string>

// A new folder under the system's temporary folder, made here and now under a name nobody
// used: "<prefix>" followed by random letters.
std::filesystem::path New_Temp_Folder(const std::string& prefix);

// Removes `folder` with everything in it, read-only entries too (Windows keeps a read-only
// file from removal); says nothing when it cannot.
void Remove_Temp_Folder(const std::filesystem::path& folder);

// Sets or removes a variable of this process's environment.
void Set_Environment(const char* name, const std::string& value);
void Unset_Environment(const char* name);

// Makes a FIFO at `path`; false where the system has none (Windows).
bool Make_Fifo(const std::filesystem::path& path);

// Whether the tests run on Windows (under wine here), for the few rules that differ there.
inline constexpr bool On_Windows = std::filesystem::path::preferred_separator == '\\';
