// The boot-loader dialogue: wake the device into its boot loader, find it, and the
// messages of the block transfers.
#include "UUSB_CAN.h"

#include <cstring>

namespace {
// Copies only the digits, with no terminator, so fields written side by side in CmdText form one
// text.
void Put_Hex(char* at, std::uint32_t value, int width)
{
    std::string digits = Hex_Digits(value, width);
    std::memcpy(at, digits.data(), digits.size());
}

constexpr int First_Scan_Index = 3;   // 20000 bit/s; 5000 and 10000 are not tried
constexpr int Last_Scan_Index = 11;   // 1000000 bit/s
}

// With a nonzero index the device is woken at that rate and identified once, giving the index or
// -1. With 0, indexes 3 to 11 are tried in turn until one answers or Stopping is set, and -1 means
// none answered. SearchTrying holds the index being tried.
int TUSB_CAN::SearchDevice(int index)
{
    // The wake frames and the boot request go out at the rate the adapter is set to on entry,
    // before identify moves the adapter to the boot loader's rate.
    auto boot_request = [&](int pause_after) {
        for (int i = 0; i < 3; ++i) {
            SendLine(Send_Packet_Command(Id_Wake, "0000000000000000"));
            Pace.Sleep(10);
        }
        SendLine(Send_Packet_Command(Id_Boot_Loader, "424F4F54424F4F54"));
        Pace.Sleep(10);
        Pace.Sleep(pause_after);
    };
    auto identify = [&] {
        SendLine(Baud_Rate_Command(Boot_Loader_Rate));
        Pace.Sleep(100);
        Pace.Sleep(3000);
        std::memset(CmdText, '0', sizeof CmdText);
        // Node 00, address 000000, code 50 (identify) and length 0000, in the field layout of
        // SendReadCommand.
        std::memcpy(CmdText, "00000000500000", 14);
        SendCanMessage(14);
        return Identify_Verdict(WaitStableReply(Identify_Verdict)) == Verdict::Yes;
    };

    Set_Up_Adapter(Bit_Rate_Of(index));
    if (index != 0) {
        SearchTrying = index;
        boot_request(1000);
        bool found = identify();
        // A negative index gives -1 even when the device answered.
        return found && index > 0 ? index : -1;
    }
    for (int i = First_Scan_Index; i <= Last_Scan_Index && !Stopping; ++i) {
        SearchTrying = i;
        SendLine(Baud_Rate_Command(Bit_Rate_Of(i)));
        Pace.Sleep(100);
        boot_request(500);
        if (identify()) return i;
    }
    return -1;
}

void TUSB_CAN::GoToApplication()
{
    SendLine(Baud_Rate_Command(Boot_Loader_Rate));
    Pace.Sleep(100);
    std::memset(CmdText, '0', sizeof CmdText);
    std::memcpy(CmdText, "00000000410000", 14);
    SendCanMessage(14);
}

void TUSB_CAN::SendReadCommand(std::uint32_t address, int length)
{
    std::memset(CmdText, '0', sizeof CmdText);
    Put_Hex(CmdText, static_cast<std::uint32_t>(Node) & 0xFF, 2);
    Put_Hex(CmdText + 2, address, 6);
    Put_Hex(CmdText + 8, 0x03, 2);
    Put_Hex(CmdText + 10, static_cast<std::uint32_t>(length), 4);
    SendCanMessage(14);
}

void TUSB_CAN::SendWriteCommand(std::uint32_t address, int length, int code)
{
    std::memset(CmdText, '0', sizeof CmdText);
    Put_Hex(CmdText, static_cast<std::uint32_t>(Node) & 0xFF, 2);
    Put_Hex(CmdText + 2, address, 6);
    Put_Hex(CmdText + 8, static_cast<std::uint32_t>(code), 2);
    Put_Hex(CmdText + 10, static_cast<std::uint32_t>(length), 4);
    std::uint8_t check = 0;
    for (int i = 0; i < length; ++i) {
        Put_Hex(CmdText + 14 + 2 * i, BlockData[i], 2);
        check ^= BlockData[i];
    }
    Put_Hex(CmdText + 14 + 2 * length, check, 2);
    // The sent length counts the 14 head characters, two per data byte and two for the XOR, so 4
    // bytes give 24.
    SendCanMessage(16 + 2 * length);
}

bool TUSB_CAN::CollectReadReply(int length)
{
    std::string text = WaitQuietReply([&](std::string_view t) { return Read_Verdict(t, length, BlockData); });
    // A reply text without "PR=" fails before the verdict is asked. ReplyCount changes only on a
    // Yes.
    if (text.find("PR=") == std::string::npos) return false;
    if (Read_Verdict(text, length, BlockData) != Verdict::Yes) return false;
    ReplyCount = length;
    return true;
}

bool TUSB_CAN::WaitWriteAck()
{
    std::string text = WaitQuietReply(Ack_Verdict);
    if (text.find("PR=") == std::string::npos) return false;
    return Ack_Verdict(text) == Verdict::Yes;
}
