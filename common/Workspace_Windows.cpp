// The parts of the workspace decision that ask Windows: the user's profile and application
// data folders, and whether this user may write a folder. A program installed under Program
// Files thus keeps each user's workspace in %LOCALAPPDATA%\Struttor and the settings in
// %APPDATA%\Struttor; the zip unpacked anywhere else keeps everything beside itself.
#include "Workspace.h"

#include "Path_Text.h"
#include "Wide_Text.h"

#include <cwctype>
#include <filesystem>
#include <random>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace fs = std::filesystem;

namespace {

std::string Known_Folder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    std::string text;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path) text = Utf8_Text(path);
    ::CoTaskMemFree(path);
    return text;
}

std::wstring Comparable(const fs::path& path)
{
    std::wstring text = path.lexically_normal().native();
    for (wchar_t& c : text) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    while (text.size() > 3 && text.back() == L'\\') text.pop_back();
    return text;
}

// Whether `inner` is `outer` or lies in it, compared the way Windows compares names.
bool Inside(const fs::path& inner, const std::string& outer)
{
    if (outer.empty()) return false;
    const std::wstring a = Comparable(inner), b = Comparable(Path_Of(outer));
    return a.size() >= b.size() && a.compare(0, b.size(), b) == 0 &&
           (a.size() == b.size() || a[b.size()] == L'\\' || b.back() == L'\\');
}

std::string Env(const wchar_t* name)
{
    const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(name, value.data(), n);
    value.resize(got < n ? got : 0);
    return Utf8_Text(value);
}

bool Under_Program_Files(const fs::path& folder)
{
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})
        if (Inside(folder, Env(name))) return true;
    return Inside(folder, Known_Folder(FOLDERID_ProgramFiles)) || Inside(folder, Known_Folder(FOLDERID_ProgramFilesX86));
}

} // namespace

Workspace_Environment Current_Environment()
{
    Workspace_Environment env;
    env.home = Known_Folder(FOLDERID_Profile);
    env.xdg_data_home = Known_Folder(FOLDERID_LocalAppData);
    env.xdg_config_home = Known_Folder(FOLDERID_RoamingAppData);
    return env;
}

const char Workspace_Places_Help[] =
    "Workspace: beside the program when its folder may be written (the zip, a copy on a stick);\n"
    "otherwise %LOCALAPPDATA%\\Struttor with the settings in %APPDATA%\\Struttor\\Struttor.xml.\n"
    "--workspace overrides both.\n";

const char* Workspace_Folder_Name()
{
    return "Struttor";
}

// Access on Windows is a list that only the system evaluates: the folder is writable when a
// new file can be made in it.
bool Folder_Writable(const std::string& dir)
{
    const fs::path folder = Path_Of(dir);
    if (Under_Program_Files(folder)) return false;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    std::random_device seed;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const fs::path probe = folder / (L".struttor-write-test-" + std::to_wstring(seed()));
        const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                       nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}
