// Starting an update tool on Windows: CreateProcess with the parameter string unchanged after
// the quoted program path, so the tool reads exactly what the configurator built.
#include "Launcher.h"

#include "Wide_Text.h"

#include <thread>
#include <vector>

#include <windows.h>

namespace {

// The environment with QT_QPA_PLATFORM=offscreen in place of any such entry: a Qt program
// started hidden then shows no window at all, as on Linux.
std::vector<wchar_t> Hidden_Environment()
{
    std::vector<wchar_t> block;
    if (wchar_t* env = ::GetEnvironmentStringsW()) {
        for (const wchar_t* e = env; *e; e += std::wcslen(e) + 1) {
            if (::_wcsnicmp(e, L"QT_QPA_PLATFORM=", 16) == 0) continue;
            block.insert(block.end(), e, e + std::wcslen(e) + 1);
        }
        ::FreeEnvironmentStringsW(env);
    }
    const std::wstring offscreen = L"QT_QPA_PLATFORM=offscreen";
    block.insert(block.end(), offscreen.c_str(), offscreen.c_str() + offscreen.size() + 1);
    block.push_back(L'\0');
    return block;
}

} // namespace

Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int tipo,
                             const Launch_Options& options)
{
    const std::wstring program = Wide_Text(NomeSW);
    // The program's own name comes first, quoted; the parameters follow byte for byte.
    std::wstring command_line = L"\"" + program + L"\"";
    if (!Parameter.empty()) command_line += L" " + Wide_Text(Parameter);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = tipo == 0 ? SW_SHOWNORMAL : SW_HIDE;
    std::vector<wchar_t> environment;
    if (tipo != 0) environment = Hidden_Environment();
    PROCESS_INFORMATION process{};
    // Started hidden, a console program gets no console window either.
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (tipo == 0 ? 0 : CREATE_NO_WINDOW);
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, flags,
                          environment.empty() ? nullptr : environment.data(), nullptr, &startup, &process))
        return {Launch_Result::Not_Started, "Cannot start \"" + NomeSW + "\": " + System_Error_Text(::GetLastError())};
    ::CloseHandle(process.hThread);

    const auto start = std::chrono::steady_clock::now();
    Launch_Result result = Launch_Result::Ended;
    while (true) {
        // A state that cannot be read counts as ended.
        const DWORD state = ::WaitForSingleObject(process.hProcess, 0);
        if (state != WAIT_TIMEOUT) break;
        if (std::chrono::steady_clock::now() - start >= options.limit) {
            result = Launch_Result::Still_Running;
            break;
        }
        if (options.on_poll) options.on_poll();
        std::this_thread::sleep_for(options.poll);
    }
    // The program goes on by itself when it still runs; nobody needs its handle any more.
    ::CloseHandle(process.hProcess);
    return {result, {}};
}
