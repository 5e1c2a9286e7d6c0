#include "UUSB_CAN.h"

#include "Fine_Timing.h"

#include <chrono>
#include <optional>
#include <utility>

std::uint32_t Area_Start(ImageKind kind) { return Area_Of(kind).Start; }

TUSB_CAN::TUSB_CAN(std::unique_ptr<CanLink> link, Pacer& pacer) : Adapter(std::move(link), pacer) {}

TUSB_CAN::~TUSB_CAN()
{
    Terminate();
    ClosePort();
    Close_File();
}

void TUSB_CAN::Start(const std::string& device_name)
{
    DeviceName = device_name;
    Worker = std::thread([this] { Run(); });
}

Open_Outcome TUSB_CAN::Wait_Opened(int timeout_ms)
{
    std::unique_lock lock(State_Lock);
    if (!State_Changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return Open_Tried; }))
        return {false, "Cannot open serial port " + DeviceName + ": the port did not open within " +
                           std::to_string(timeout_ms) + " ms"};
    return {Opened == 1, Open_Error};
}

void TUSB_CAN::Terminate()
{
    {
        std::lock_guard lock(State_Lock);
        Stop = true;
    }
    State_Changed.notify_all();
    if (Worker.joinable()) Worker.join();
}

void TUSB_CAN::ClosePort()
{
    try {
        Adapter.Close();
    } catch (...) {
        // Closing a port that went away has nothing left to report.
    }
}

void TUSB_CAN::Run()
{
    std::string error;
    try {
        Adapter.Open(DeviceName);
        Opened = 1;
    } catch (const std::exception& e) {
        Opened = 0;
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
            State_Changed.wait(lock, [&] { return Stop || Request.load() != Idle; });
            if (Stop) break;
        }
        if (!fine) fine.emplace();
        try {
            Serve_One_Pass();
        } catch (const std::exception& e) {
            // The adapter went away: keep the text for the caller and end the request,
            // so nobody waits for ever.
            Link_Error_Text = e.what();
            Fail_Request(e.what());
        }
    }
}

void TUSB_CAN::Serve_One_Pass()
{
    if (Stopping && Request.load() != Idle) {
        if (Request.load() == SearchBus) SearchResult = -1;
        Fail_Request(Request.load() == SearchBus ? std::string("Stopped by the user")
                                                 : "Stopped by the user before the block at 0x" + Hex_Digits(CurAddr, 6));
        return;
    }
    switch (Request.load()) {
    case ReadToFile: Serve_Read_To_File(); break;
    case WriteFromFile: Serve_Write_From_File(); break;
    case ReadHeader: Serve_Read_Header(); break;
    case WriteBuffer: Serve_Write_Buffer(); break;
    case SearchBus: Serve_Search(); break;
    default: break;
    }
}

std::vector<std::string> TUSB_CAN::Take_Retries()
{
    std::lock_guard lock(Retry_Lock);
    return std::exchange(Retries, {});
}

void TUSB_CAN::Begin_Request(int state)
{
    Attempts = 0;
    Have_Earlier = false;
    Failed = false;
    FailReason.clear();
    Link_Error_Text.clear();
    {
        std::lock_guard lock(State_Lock);
        Request.store(state);
    }
    State_Changed.notify_all();
}

void TUSB_CAN::End_Request()
{
    Close_File();
    {
        std::lock_guard lock(State_Lock);
        Request.store(Idle);
    }
    State_Changed.notify_all();
}

void TUSB_CAN::Fail_Request(const std::string& reason)
{
    ErrorFlag = true;
    Failed = true;
    FailReason = reason;
    End_Request();
}

bool TUSB_CAN::Wait_Idle(int timeout_ms)
{
    std::unique_lock lock(State_Lock);
    return State_Changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [&] { return Request.load() == Idle; });
}

std::string TUSB_CAN::Take_Link_Error()
{
    if (Request.load() != Idle) return {};
    return std::exchange(Link_Error_Text, std::string{});
}

int TUSB_CAN::SearchDevice(int index)
{
    Fine_Timer_Period fine;
    return Boot.SearchDevice(index, Stopping, &SearchTrying);
}

void TUSB_CAN::GoToApplication()
{
    Fine_Timer_Period fine;
    Boot.GoToApplication();
}

void TUSB_CAN::Close_File()
{
    if (File) std::fclose(File);
    File = nullptr;
}
