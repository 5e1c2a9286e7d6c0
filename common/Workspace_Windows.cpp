// The workspace on Windows: beside the program when its folder may be written (the portable
// zip, a copy on a stick); for a program installed under Program Files, or in a folder the
// user may not write, %LOCALAPPDATA%\Struttor with the settings in %APPDATA%\Struttor and the
// shipped languages in the program's own LANGUAGE folder.
//
// Workspace_Environment carries LOCALAPPDATA in xdg_data_home, APPDATA in xdg_config_home
// and USERPROFILE in home.
#include "Workspace.h"

#include "Path_Text.h"
#include "Wide_Text.h"

#include <cwctype>
#include <filesystem>
#include <random>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* Folder_Name = "Struttor";

std::string Clean(const fs::path& p)
{
    fs::path normal = p.lexically_normal();
    // "C:\Tools\" and "C:\Tools" name one folder; a root keeps its separator.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return Text_Of(normal);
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

// Whether `inner` is `outer` or lies in it, compared the way Windows compares names.
bool Inside(const fs::path& inner, const std::string& outer_text)
{
    if (outer_text.empty()) return false;
    std::wstring a = Path_Of(Clean(inner)).native(), b = Path_Of(Clean(Path_Of(outer_text))).native();
    for (std::wstring* s : {&a, &b})
        for (wchar_t& c : *s) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    if (a.size() < b.size() || a.compare(0, b.size(), b) != 0) return false;
    return a.size() == b.size() || a[b.size()] == L'\\' || b.back() == L'\\';
}

bool Under_Program_Files(const fs::path& program)
{
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})
        if (Inside(program, Env(name))) return true;
    return false;
}

} // namespace

Workspace_Environment Current_Environment()
{
    Workspace_Environment env;
    env.home = Env(L"USERPROFILE");
    env.xdg_data_home = Env(L"LOCALAPPDATA");
    env.xdg_config_home = Env(L"APPDATA");
    return env;
}

// Permissions on Windows are access lists that only the system evaluates: the folder is
// writable when a new file can be made in it.
bool Folder_Writable(const std::string& dir)
{
    const fs::path folder = Path_Of(dir);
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

Workspace Portable_Workspace(const std::string& program_dir)
{
    Workspace w;
    w.mode = Workspace::Mode::Portable;
    w.Dir = Clean(Path_Of(program_dir));
    w.Settings_Dir = w.Dir;
    return w;
}

Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen,
                           const Workspace_Environment& env)
{
    std::error_code ec;
    const fs::path program = Path_Of(Clean(Path_Of(program_dir)));
    const bool installed_place = Under_Program_Files(program);

    Workspace w = Portable_Workspace(program_dir);
    const bool installed = installed_place || !Folder_Writable(Text_Of(program));
    if (!chosen.empty()) {
        w.mode = Workspace::Mode::Chosen;
        w.Dir = Clean(fs::absolute(Path_Of(chosen), ec));
        w.Settings_Dir = w.Dir;
    } else if (installed && !env.xdg_data_home.empty() && !env.xdg_config_home.empty()) {
        w.mode = Workspace::Mode::Installed;
        w.Dir = Clean(Path_Of(env.xdg_data_home) / Folder_Name);
        w.Settings_Dir = Clean(Path_Of(env.xdg_config_home) / Folder_Name);
    }
    // The languages shipped beside the program stay there when the workspace is elsewhere.
    if (w.mode != Workspace::Mode::Portable && fs::is_directory(program / "LANGUAGE", ec))
        w.Shared_Language_Dir = Clean(program / "LANGUAGE");
    return w;
}

Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen)
{
    return Choose_Workspace(program_dir, chosen, Current_Environment());
}

bool Create_Workspace_Folders(const Workspace& workspace, std::string* error)
{
    for (const std::string& dir : {workspace.Dir, workspace.Settings_Dir}) {
        std::error_code ec;
        fs::create_directories(Path_Of(dir), ec);
        if (!fs::is_directory(Path_Of(dir))) {
            if (error)
                *error = "cannot create the folder \"" + dir + "\"" + (ec ? ": " + ec.message() : std::string());
            return false;
        }
    }
    return true;
}

const char* Mode_Name(Workspace::Mode mode)
{
    switch (mode) {
    case Workspace::Mode::Portable: return "portable";
    case Workspace::Mode::Installed: return "installed";
    case Workspace::Mode::Chosen: return "chosen with --workspace";
    }
    return "";
}
