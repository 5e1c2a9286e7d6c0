// Lines to the adapter, messages to the boot loader as frames, and reply collection.
#include "UUSB_CAN.h"

#include <cstring>

namespace {
constexpr std::size_t Line_Buffer = 605;
constexpr std::size_t Stable_Reply_Limit = 2556;
constexpr std::size_t Quiet_Reply_Limit = 10000;
constexpr int Poll_Ms = 10;
constexpr int Max_Empty_Polls = 1100;

void Append_Capped(std::string& text, const char* data, int n, std::size_t cap)
{
    std::size_t room = cap > text.size() ? cap - text.size() : 0;
    text.append(data, std::min<std::size_t>(room, static_cast<std::size_t>(n)));
}
}

void TUSB_CAN::SendLine(const std::string& text)
{
    std::string line = text.substr(0, Line_Buffer - 2) + "\r\n";
    Port->Purge_Output();
    Port->Purge_Input();
    Port->Write(line.data(), line.size());
}

void TUSB_CAN::Set_Up_Adapter(std::uint32_t rate)
{
    for (const std::string& line : {std::string("DISABLE BIN MODE"), std::string("DISABLE INFO MESSAGE"),
                                    Baud_Rate_Command(rate), std::string("ENABLE CAN RXTX"),
                                    Mappa29_Command(), Mappa11_Command()}) {
        SendLine(line);
        Pace.Sleep(10);
    }
}

void TUSB_CAN::SendCanMessage(int n)
{
    Port->Purge_Output();
    Port->Purge_Input();
    for (int k = 0; k < (n + 7) / 8; ++k) {
        Frame_Chars chars;
        std::memcpy(chars.data(), CmdText + 8 * k, 8);
        std::string frame = Data_Frame_Bytes(k, chars);
        Port->Write(frame.data(), frame.size());
        Pace.Sleep(10);
    }
    Pace.Sleep(10);
    std::string end = End_Frame_Bytes(n);
    // Drops what the adapter reported while the data frames went out.
    Port->Purge_Input();
    Port->Write(end.data(), end.size());
}

// Takes the adapter's output until it stops growing for one poll, or until `complete`
// decides on the reports that arrived whole; empty after about 11 s of silence.
std::string TUSB_CAN::WaitStableReply(const std::function<Verdict(std::string_view)>& complete)
{
    std::string text;
    char buffer[4096];
    int empty = 0;
    bool woken = false;
    while (true) {
        int n = Port->Read(buffer, sizeof buffer);
        if (n > 0) {
            Append_Capped(text, buffer, n, Stable_Reply_Limit);
            if (complete(Whole_Lines(text)) != Verdict::Undecided) return text;
            woken = false;
            continue;
        }
        // Woken without data to read counts as an empty poll, so this loop always ends.
        if (woken) Pace.Sleep(Poll_Ms);
        bool arrived = !woken && Port->Wait_Input(Poll_Ms);
        woken = arrived;
        if (!arrived) {
            if (!text.empty()) return text;
            if (++empty >= Max_Empty_Polls) return text;
        }
    }
}

// Takes the adapter's output until two polls in a row find nothing after some output
// came, or until `complete` decides; gives up after about 11 s without any output.
std::string TUSB_CAN::WaitQuietReply(const std::function<Verdict(std::string_view)>& complete)
{
    std::string text;
    char buffer[4096];
    int empty = 0;
    bool any = false;
    bool woken = false;
    while (true) {
        int n = Port->Read(buffer, sizeof buffer);
        if (n > 0) {
            Append_Capped(text, buffer, n, Quiet_Reply_Limit);
            any = true;
            empty = 0;
            if (complete(Whole_Lines(text)) != Verdict::Undecided) return text;
            woken = false;
            continue;
        }
        if (woken) Pace.Sleep(Poll_Ms);
        bool arrived = !woken && Port->Wait_Input(Poll_Ms);
        woken = arrived;
        if (!arrived) {
            ++empty;
            if (any && empty > 1) return text;
            if (empty > Max_Empty_Polls) return text;
        }
    }
}
