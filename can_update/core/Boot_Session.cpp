#include "Boot_Session.h"

#include "Byte_Layout.h"

#include <utility>

namespace {
constexpr int Wake_Frames = 3;
}

std::vector<int> Scan_Order()
{
    std::vector<int> order;
    for (const Can_Bit_Rate& r : Can_Bit_Rates)
        if (r.Rate >= 20000) order.push_back(r.Index);
    return order;
}

void Boot_Session::Send(std::string message)
{
    CmdText = std::move(message);
    Port.Purge();
    for (const Can_Frame& frame : Message_Frames(CmdText)) Port.Send(frame);
    Pace.Sleep(End_Frame_Pause_Ms);
    // Drops what the interface reported while the data frames went out.
    Port.Purge();
    Port.Send(End_Frame(static_cast<int>(CmdText.size())));
}

void Boot_Session::Boot_Request(int pause_ms)
{
    for (int i = 0; i < Wake_Frames; ++i) Port.Send(Wake_Frame());
    Port.Send(Boot_Request_Frame());
    Pace.Sleep(pause_ms);
}

bool Boot_Session::Identify()
{
    Port.Set_Bit_Rate(Boot_Loader_Rate);
    Pace.Sleep(Boot_Loader_Start_Pause_Ms);
    Send(Bare_Message(Boot_Command::Identify));
    const Reply_Rule rule{Identify_Verdict, Identify_Quiet_Polls, false, false, Identify_Reply_Frames};
    return Port.Receive(rule, Identify_Reply_Timeout_Ms).Final == Verdict::Yes;
}

int Boot_Session::SearchDevice(int index, const std::atomic<bool>& stop, std::atomic<int>* trying)
{
    if (index == Search_Index) return Scan(Scan_Order(), stop, trying);
    Port.Start(Adapter_Rate_Of(index));
    if (trying) *trying = index;
    Boot_Request(Boot_Request_Pause_Ms);
    bool found = Identify();
    // An application that was just started (by the run before this one) may not have heard
    // the first request: it is asked once more before the device counts as absent.
    if (!found && index > 0 && !stop) {
        Port.Set_Bit_Rate(Adapter_Rate_Of(index));
        Boot_Request(Boot_Request_Pause_Ms);
        found = Identify();
    }
    // A negative index (an argument that is not a number) never counts as found.
    return found && index > 0 ? index : -1;
}

int Boot_Session::Scan(std::span<const int> order, const std::atomic<bool>& stop, std::atomic<int>* trying)
{
    Port.Start(Adapter_Rate_Of(Search_Index));
    const auto answers = [&](int i) {
        if (trying) *trying = i;
        Port.Set_Bit_Rate(Adapter_Rate_Of(i));
        Boot_Request(Scan_Boot_Request_Pause_Ms);
        return Identify();
    };
    for (int i : order) {
        if (stop) return -1;
        if (answers(i)) return i;
    }
    // The first rate is the likeliest (the one the log or the image names), and it is tried at
    // once: an application that the run before has just started may not have heard it. By now
    // it has long finished starting, so that rate is asked once more before nothing counts as found.
    if (!order.empty() && !stop && answers(order.front())) return order.front();
    return -1;
}

void Boot_Session::GoToApplication()
{
    Port.Set_Bit_Rate(Boot_Loader_Rate);
    Send(Bare_Message(Boot_Command::Start_Application));
}

void Boot_Session::SendReadCommand(std::uint32_t address, int length) { Send(Read_Message(Node, address, length)); }

void Boot_Session::SendWriteCommand(std::uint32_t address, const std::uint8_t* data, int length, Boot_Command code)
{
    Send(Write_Message(Node, address, code, data, length));
}

// A read answer carries no address and no sequence: only its exact frame count before a quiet
// line tells it from frames of another answer. An answer that is not taken is let pass by the
// port, so that its late frames are purged rather than taken for the next one.
bool Boot_Session::CollectReadReply(int length, std::uint8_t* out)
{
    const Reply_Rule rule{[&](std::span<const Received_Frame> frames) { return Read_Verdict(frames, length, out); },
                          Block_Quiet_Polls, true, true, Block_Reply_Frames};
    return Port.Receive(rule, Block_Reply_Timeout_Ms).Final == Verdict::Yes;
}

bool Boot_Session::WaitWriteAck()
{
    const Reply_Rule rule{Ack_Verdict, Block_Quiet_Polls, false, true, Block_Reply_Frames};
    return Port.Receive(rule, Block_Reply_Timeout_Ms).Final == Verdict::Yes;
}

bool Boot_Session::Read_Block(std::uint32_t address, int length, std::uint8_t* out)
{
    SendReadCommand(address, length);
    return CollectReadReply(length, out);
}

bool Boot_Session::Write_Block(std::uint32_t address, const std::uint8_t* data, int length)
{
    SendWriteCommand(address, data, length, Boot_Command::Write_Data);
    return WaitWriteAck();
}

bool Boot_Session::Write_Record(std::uint32_t address, const std::uint8_t* data, int length)
{
    SendWriteCommand(address, data, length, Boot_Command::Write_Record);
    return WaitWriteAck();
}
