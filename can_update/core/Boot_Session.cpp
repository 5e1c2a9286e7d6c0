#include "Boot_Session.h"

#include <utility>

namespace {
constexpr int First_Scan_Index = 3;  // 20000 bit/s; 5000 and 10000 are not tried
constexpr int Last_Scan_Index = 11;  // 1000000 bit/s
constexpr int Wake_Frames = 3;

const End_Rule Identify_Rule{Identify_Verdict, Identify_Quiet_Polls};

std::string Head(int node, std::uint32_t address, Boot_Command code, int length)
{
    return Hex_Digits(static_cast<std::uint32_t>(node) & 0xFF, 2) + Hex_Digits(address, 6) +
           Hex_Digits(static_cast<std::uint32_t>(code), 2) + Hex_Digits(static_cast<std::uint32_t>(length), 4);
}
}

std::string Read_Message(int node, std::uint32_t address, int length)
{
    return Head(node, address, Boot_Command::Read_Data, length);
}

std::string Write_Message(int node, std::uint32_t address, Boot_Command code, const std::uint8_t* data, int length)
{
    std::string text = Head(node, address, code, length);
    std::uint8_t check = 0;
    for (int i = 0; i < length; ++i) {
        text += Hex_Digits(data[i], 2);
        check ^= data[i];
    }
    return text + Hex_Digits(check, 2);
}

std::string Bare_Message(Boot_Command code) { return Head(0, 0, code, 0); }

void Boot_Session::Send(std::string message)
{
    CmdText = std::move(message);
    Link.SendCanMessage(CmdText);
}

void Boot_Session::Boot_Request(int pause_ms)
{
    Pacer& pace = Link.Clock();
    for (int i = 0; i < Wake_Frames; ++i) {
        Link.SendLine(Send_Packet_Command(Id_Wake, "0000000000000000"));
        pace.Sleep(Command_Pause_Ms);
    }
    Link.SendLine(Send_Packet_Command(Id_Boot_Loader, "424F4F54424F4F54"));
    pace.Sleep(Command_Pause_Ms);
    pace.Sleep(pause_ms);
}

bool Boot_Session::Identify()
{
    Link.SendLine(Baud_Rate_Command(Boot_Loader_Rate));
    Link.Clock().Sleep(Rate_Switch_Pause_Ms);
    Link.Clock().Sleep(Boot_Loader_Start_Pause_Ms);
    Send(Bare_Message(Boot_Command::Identify));
    return Identify_Verdict(Link.Collect_Reply(Identify_Rule, Identify_Reply_Cap, Identify_Reply_Timeout_Ms)) ==
           Verdict::Yes;
}

int Boot_Session::SearchDevice(int index, const std::atomic<bool>& stop, std::atomic<int>* trying)
{
    const auto say_trying = [&](int i) {
        if (trying) *trying = i;
    };
    Link.Set_Up_Adapter(Bit_Rate_Of(index));
    if (index != 0) {
        say_trying(index);
        Boot_Request(Boot_Request_Pause_Ms);
        bool found = Identify();
        // An application that was just started (by the run before this one) may not have heard
        // the first request: it is asked once more before the device counts as absent.
        if (!found && index > 0 && !stop) {
            Link.SendLine(Baud_Rate_Command(Bit_Rate_Of(index)));
            Link.Clock().Sleep(Rate_Switch_Pause_Ms);
            Boot_Request(Boot_Request_Pause_Ms);
            found = Identify();
        }
        // A negative index (an argument that is not a number) never counts as found.
        return found && index > 0 ? index : -1;
    }
    for (int i = First_Scan_Index; i <= Last_Scan_Index && !stop; ++i) {
        say_trying(i);
        Link.SendLine(Baud_Rate_Command(Bit_Rate_Of(i)));
        Link.Clock().Sleep(Rate_Switch_Pause_Ms);
        Boot_Request(Scan_Boot_Request_Pause_Ms);
        if (Identify()) return i;
    }
    return -1;
}

void Boot_Session::GoToApplication()
{
    Link.SendLine(Baud_Rate_Command(Boot_Loader_Rate));
    Link.Clock().Sleep(Rate_Switch_Pause_Ms);
    Send(Bare_Message(Boot_Command::Start_Application));
}

void Boot_Session::SendReadCommand(std::uint32_t address, int length) { Send(Read_Message(Node, address, length)); }

void Boot_Session::SendWriteCommand(std::uint32_t address, const std::uint8_t* data, int length, Boot_Command code)
{
    Send(Write_Message(Node, address, code, data, length));
}

// A read answer carries no address and no sequence: only its exact frame count before a quiet
// line tells it from frames of another answer. An exchange that fails lets the line settle, so
// that late frames of the answer it gave up are purged rather than taken for the next one.
bool Boot_Session::CollectReadReply(int length, std::uint8_t* out)
{
    const End_Rule rule{[&](std::string_view t) { return Read_Verdict(t, length, out); }, Block_Quiet_Polls, true};
    const std::string text = Link.Collect_Reply(rule, Block_Reply_Cap, Block_Reply_Timeout_Ms);
    if (text.find("PR=") != std::string::npos && Read_Verdict(text, length, out) == Verdict::Yes) return true;
    Link.Let_Line_Settle();
    return false;
}

bool Boot_Session::WaitWriteAck()
{
    const End_Rule rule{Ack_Verdict, Block_Quiet_Polls};
    const std::string text = Link.Collect_Reply(rule, Block_Reply_Cap, Block_Reply_Timeout_Ms);
    if (text.find("PR=") != std::string::npos && Ack_Verdict(text) == Verdict::Yes) return true;
    Link.Let_Line_Settle();
    return false;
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
