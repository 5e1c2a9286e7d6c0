#include "UUSB_CAN.h"

#include "Fine_Timing.h"

#include <chrono>
#include <optional>
#include <utility>

std::uint32_t Area_Start(ImageKind kind) { return Area_Of(kind).Start; }

TUSB_CAN::TUSB_CAN(std::unique_ptr<Can_Port> port, Pacer& pacer)
    : Port(std::move(port)), Pace(pacer), Boot(*Port, pacer)
{
}

TUSB_CAN::~TUSB_CAN()
{
    Terminate();
    ClosePort();
    Close_File();
}

void TUSB_CAN::Start(const std::string& port_name)
{
    Device_Name = Port->Device_For(port_name);
    Worker = std::thread([this, port_name] { Run(port_name); });
}

Open_Outcome TUSB_CAN::Wait_Opened(int timeout_ms)
{
    std::unique_lock lock(State_Lock);
    if (!State_Changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return Open_Tried; }))
        return {false, "Cannot open serial port " + Device_Name + ": the port did not open within " +
                           std::to_string(timeout_ms) + " ms"};
    return {Port_Opened, Open_Error};
}

void TUSB_CAN::Terminate()
{
    {
        std::lock_guard lock(State_Lock);
        Stop_Thread = true;
    }
    State_Changed.notify_all();
    if (Worker.joinable()) Worker.join();
}

void TUSB_CAN::ClosePort()
{
    try {
        Port->Close();
    } catch (...) {
        // Closing a port that went away has nothing left to report.
    }
}

void TUSB_CAN::Run(const std::string& port_name)
{
    std::string error;
    try {
        Port->Open(port_name);
        Port_Opened = true;
    } catch (const std::exception& e) {
        Port_Opened = false;
        error = e.what();
    }
    {
        std::lock_guard lock(State_Lock);
        Open_Error = std::move(error);
        Open_Tried = true;
    }
    State_Changed.notify_all();

    // The fine timer period is held while requests run; between them the system keeps its tick.
    std::optional<Fine_Timer_Period> fine;
    while (true) {
        if (Request.load() == Idle) fine.reset();
        {
            std::unique_lock lock(State_Lock);
            State_Changed.wait(lock, [&] { return Stop_Thread || Request.load() != Idle; });
            if (Stop_Thread) break;
        }
        if (!fine) fine.emplace();
        // A failure of the port (the adapter went away, a write it did not take) ends the
        // request with its text, so that nobody waits for ever; the run cannot go on after it.
        try {
            Serve_One_Pass();
        } catch (const std::exception& e) {
            Fail_Request(Request_Status::Link_Lost, e.what());
        }
    }
}

std::vector<std::string> TUSB_CAN::Take_Retries()
{
    std::lock_guard lock(Retry_Lock);
    return std::exchange(Retries, {});
}

bool TUSB_CAN::Wait_Idle(int timeout_ms)
{
    std::unique_lock lock(State_Lock);
    return State_Changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [&] { return Request.load() == Idle; });
}

Request_Result TUSB_CAN::Result() const
{
    std::lock_guard lock(State_Lock);
    return Last;
}

Progress_Snapshot TUSB_CAN::Progress() const
{
    std::lock_guard lock(State_Lock);
    return Where;
}

void TUSB_CAN::Begin(int state, Progress_Snapshot progress)
{
    Attempts = 0;
    Have_Earlier = false;
    Resend = false;
    Running = Request_Result{};
    Cur_Addr = progress.Current;
    End_Addr = progress.End;
    {
        std::lock_guard lock(State_Lock);
        Where = progress;
        // A comparison of a single block (a checksum's) is a short read, as the record's is.
        Where.File_Transfer = state == WriteFromFile || state == ReadToFile ||
                              (state == CompareArea && progress.End - progress.Start >= Block_Size);
        Request.store(state);
    }
    State_Changed.notify_all();
}

void TUSB_CAN::Set_Current(std::uint32_t address)
{
    Cur_Addr = address;
    std::lock_guard lock(State_Lock);
    Where.Current = address;
}

void TUSB_CAN::End_Request()
{
    Close_File();
    {
        std::lock_guard lock(State_Lock);
        Last = Running;
        Where.File_Transfer = false;
        Request.store(Idle);
    }
    State_Changed.notify_all();
}

void TUSB_CAN::Fail_Request(Request_Status status, const std::string& reason)
{
    Running.Status = status;
    Running.Reason = reason;
    End_Request();
}

void TUSB_CAN::Close_File()
{
    if (File) std::fclose(File);
    File = nullptr;
}
