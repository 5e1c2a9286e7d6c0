// The serial link on Windows: a COM device opened exclusively for overlapped I/O, so that a
// write can be given up after its time-out and a wait for input can end at its limit.
#include "SerialLink.h"

#include "Wide_Text.h"

#include <chrono>
#include <cwctype>
#include <mutex>
#include <stdexcept>

#include <windows.h>

namespace {
constexpr DWORD Write_Timeout_Ms = 2000;
constexpr DWORD Input_Queue = 8192;
constexpr DWORD Output_Queue = 4096;

// Windows keeps a second program out of a port by itself; wine does not. So the programs also
// claim a port by its name among themselves, as flock does on Linux.
HANDLE Claim_Port(const std::string& device)
{
    std::wstring name = Wide_Text(device);
    if (name.rfind(L"\\\\.\\", 0) == 0) name.erase(0, 4);
    for (wchar_t& c : name) c = c == L'\\' ? L'/' : static_cast<wchar_t>(::towupper(c));
    const HANDLE claim = ::CreateMutexW(nullptr, FALSE, (L"Local\\CAN_20958_Port_" + name).c_str());
    if (claim && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(claim);
        return nullptr;
    }
    return claim ? claim : INVALID_HANDLE_VALUE;  // without a name to claim, Windows' own rule stands
}

std::string Open_Error(const std::string& device, DWORD code)
{
    const std::string text = "Cannot open serial port " + device + ": ";
    const std::string system = " (" + System_Error_Text(code) + ")";
    switch (code) {
    // Windows answers "access denied" for a port that another program holds open.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return text + "the port is in use by another program" + system;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return text + "no such device" + system;
    default: return text + System_Error_Text(code);
    }
}

// One overlapped operation with its own event; the event is reset by the call that starts it.
struct Overlapped {
    OVERLAPPED Io{};
    Overlapped() { Io.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped()
    {
        if (Io.hEvent) ::CloseHandle(Io.hEvent);
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;
};
}

struct SerialLink::Native {
    mutable std::mutex Lock;
    HANDLE Handle = INVALID_HANDLE_VALUE;
    HANDLE Claim = INVALID_HANDLE_VALUE;

    void Release()
    {
        if (Handle != INVALID_HANDLE_VALUE) ::CloseHandle(Handle);
        if (Claim != INVALID_HANDLE_VALUE) ::CloseHandle(Claim);
        Handle = Claim = INVALID_HANDLE_VALUE;
    }
    // Whether the driver reports arriving bytes as events; without them a wait polls.
    bool Events = true;
};

SerialLink::SerialLink() : Port(std::make_unique<Native>()) {}

SerialLink::~SerialLink() { Close(); }

void SerialLink::Open(const std::string& device)
{
    std::lock_guard guard(Port->Lock);
    Port->Release();
    // No sharing: another program holding the port keeps us out, and we keep it out.
    const HANDLE h = ::CreateFileW(Wide_Text(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error(Open_Error(device, ::GetLastError()));
    const HANDLE claim = Claim_Port(device);
    auto fail = [&](const std::string& why) {
        if (claim && claim != INVALID_HANDLE_VALUE) ::CloseHandle(claim);
        ::CloseHandle(h);
        throw std::runtime_error("Cannot open serial port " + device + ": " + why);
    };
    if (!claim) fail("the port is in use by another program");
    if (::GetFileType(h) != FILE_TYPE_CHAR) fail("not a serial device");
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb)) fail("not a serial device (" + System_Error_Text(::GetLastError()) + ")");
    ::SetupComm(h, Input_Queue, Output_Queue);

    // 3,000,000 bit/s 8N1, every byte passed unchanged, no flow control, DTR and RTS low.
    dcb.BaudRate = 3000000;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(h, &dcb)) fail("settings refused: " + System_Error_Text(::GetLastError()));

    // A read returns at once with what has arrived; a write may take up to its time-out.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = Write_Timeout_Ms;
    if (!::SetCommTimeouts(h, &timeouts)) fail("settings refused: " + System_Error_Text(::GetLastError()));
    Port->Events = ::SetCommMask(h, EV_RXCHAR) != 0;
    ::PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    Port->Handle = h;
    Port->Claim = claim;
}

void SerialLink::Close()
{
    std::lock_guard guard(Port->Lock);
    Port->Release();
}

bool SerialLink::Is_Open() const
{
    std::lock_guard guard(Port->Lock);
    return Port->Handle != INVALID_HANDLE_VALUE;
}

int SerialLink::Write(const char* data, std::size_t count)
{
    std::lock_guard guard(Port->Lock);
    if (Port->Handle == INVALID_HANDLE_VALUE) throw LinkError::Write(ERROR_INVALID_HANDLE);
    Overlapped op;
    DWORD written = 0;
    if (!::WriteFile(Port->Handle, data, static_cast<DWORD>(count), &written, &op.Io)) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_IO_PENDING) throw LinkError::Write(static_cast<int>(err));
        // The driver ends the write after its own time-out; the margin covers a late report.
        if (::WaitForSingleObject(op.Io.hEvent, Write_Timeout_Ms + 500) != WAIT_OBJECT_0) {
            ::CancelIoEx(Port->Handle, &op.Io);
            ::GetOverlappedResult(Port->Handle, &op.Io, &written, TRUE);
            return -1;
        }
        if (!::GetOverlappedResult(Port->Handle, &op.Io, &written, FALSE)) {
            const DWORD e = ::GetLastError();
            if (e == ERROR_OPERATION_ABORTED) return -1;  // purged while it waited
            throw LinkError::Write(static_cast<int>(e));
        }
    }
    return written == count ? static_cast<int>(written) : -1;
}

namespace {
int Queued_Input(HANDLE h)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(h, &errors, &status)) throw LinkError::Read(static_cast<int>(::GetLastError()));
    return static_cast<int>(status.cbInQue);
}
}

int SerialLink::Pending()
{
    std::lock_guard guard(Port->Lock);
    if (Port->Handle == INVALID_HANDLE_VALUE) return -1;
    return Queued_Input(Port->Handle);
}

int SerialLink::Read(char* buffer, std::size_t count)
{
    std::lock_guard guard(Port->Lock);
    if (Port->Handle == INVALID_HANDLE_VALUE) throw LinkError::Read(ERROR_INVALID_HANDLE);
    // Only what has arrived is asked for: a driver that does not honour the time-outs (wine's)
    // would otherwise wait for more.
    const std::size_t queued = static_cast<std::size_t>(Queued_Input(Port->Handle));
    if (queued == 0 || count == 0) return 0;
    if (count > queued) count = queued;
    Overlapped op;
    DWORD got = 0;
    if (!::ReadFile(Port->Handle, buffer, static_cast<DWORD>(count), &got, &op.Io)) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_IO_PENDING) throw LinkError::Read(static_cast<int>(err));
        // The time-outs make a read end at once; a driver that waits anyway is cut short.
        if (::WaitForSingleObject(op.Io.hEvent, 0) != WAIT_OBJECT_0) ::CancelIoEx(Port->Handle, &op.Io);
        if (!::GetOverlappedResult(Port->Handle, &op.Io, &got, TRUE)) {
            const DWORD e = ::GetLastError();
            if (e != ERROR_OPERATION_ABORTED) throw LinkError::Read(static_cast<int>(e));
        }
    }
    return static_cast<int>(got);
}

bool SerialLink::Wait_Input(int ms)
{
    HANDLE h;
    bool events;
    {
        std::lock_guard guard(Port->Lock);
        if (Port->Handle == INVALID_HANDLE_VALUE) throw LinkError::Read(ERROR_INVALID_HANDLE);
        h = Port->Handle;
        events = Port->Events;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        if (Queued_Input(h) > 0) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        if (!events) {
            ::Sleep(1);
            continue;
        }
        Overlapped op;
        DWORD mask = 0;
        if (!::WaitCommEvent(h, &mask, &op.Io)) {
            const DWORD err = ::GetLastError();
            if (err != ERROR_IO_PENDING) {
                // A driver without events is polled from now on; any other failure is the port's.
                if (err != ERROR_INVALID_PARAMETER && err != ERROR_NOT_SUPPORTED)
                    throw LinkError::Read(static_cast<int>(err));
                std::lock_guard guard(Port->Lock);
                Port->Events = events = false;
                continue;
            }
            // A byte that came between the look at the queue and the start of the wait
            // raises no event of its own.
            const bool waiting = Queued_Input(h) == 0;
            if (!waiting || ::WaitForSingleObject(op.Io.hEvent, static_cast<DWORD>(left)) != WAIT_OBJECT_0)
                ::SetCommMask(h, EV_RXCHAR);  // ends the pending wait
            DWORD unused = 0;
            ::GetOverlappedResult(h, &op.Io, &unused, TRUE);
        }
    }
}

void SerialLink::Purge_Input()
{
    std::lock_guard guard(Port->Lock);
    if (Port->Handle != INVALID_HANDLE_VALUE) ::PurgeComm(Port->Handle, PURGE_RXCLEAR | PURGE_RXABORT);
}

void SerialLink::Purge_Output()
{
    std::lock_guard guard(Port->Lock);
    if (Port->Handle != INVALID_HANDLE_VALUE) ::PurgeComm(Port->Handle, PURGE_TXCLEAR | PURGE_TXABORT);
}
