#include "Adapter_Link.h"

#include <algorithm>
#include <utility>

namespace {
// The line buffer holds 605 bytes with its CR LF; the longest line sent is 522.
constexpr std::size_t Line_Buffer = 605;
}

Adapter_Link::Adapter_Link(std::unique_ptr<CanLink> port, Pacer& pacer) : Port(std::move(port)), Pace(pacer) {}

void Adapter_Link::Open(const std::string& device) { Port->Open(device); }

void Adapter_Link::Close() { Port->Close(); }

void Adapter_Link::Write(std::string_view bytes)
{
    // Recorded before the write, so that its time stamp is when it went out.
    if (Trace) Trace->Sent(bytes);
    // A write that times out gives -1; the exchange then fails for want of an answer.
    Port->Write(bytes.data(), bytes.size());
}

int Adapter_Link::Read(char* buffer, std::size_t count)
{
    const int n = Port->Read(buffer, count);
    if (Trace && n > 0) Trace->Received(std::string_view(buffer, static_cast<std::size_t>(n)));
    return n;
}

void Adapter_Link::SendLine(std::string_view text)
{
    std::string line(text.substr(0, Line_Buffer - 2));
    line += "\r\n";
    Port->Purge_Output();
    Port->Purge_Input();
    Write(line);
}

void Adapter_Link::Set_Up_Adapter(std::uint32_t rate)
{
    for (const std::string& line : {std::string("DISABLE BIN MODE"), std::string("DISABLE INFO MESSAGE"),
                                    Baud_Rate_Command(rate), std::string("ENABLE CAN RXTX"),
                                    Mappa29_Command(), Mappa11_Command()}) {
        SendLine(line);
        Pace.Sleep(Command_Pause_Ms);
    }
}

void Adapter_Link::SendCanMessage(std::string_view message)
{
    const int n = static_cast<int>(message.size());
    Port->Purge_Output();
    Port->Purge_Input();
    for (int k = 0; k < (n + 7) / 8; ++k) {
        Frame_Chars chars;
        chars.fill('0');
        std::string_view part = message.substr(8 * static_cast<std::size_t>(k), 8);
        std::copy(part.begin(), part.end(), chars.begin());
        Write(Data_Frame_Bytes(k, chars));
        Pace.Sleep(Frame_Pause_Ms);
    }
    Pace.Sleep(Frame_Pause_Ms);
    // Drops what the adapter reported while the data frames went out.
    Port->Purge_Input();
    Write(End_Frame_Bytes(n));
}

std::string Adapter_Link::Collect_Reply(const End_Rule& rule, std::size_t cap, int timeout_ms)
{
    std::string text;
    char buffer[4096];
    int empty = 0;        // polls in a row that found nothing
    int widest_gap = 0;   // the most empty polls between two pieces of this reply
    bool any = false;     // some output arrived
    bool woken = false;   // the last wait said input was there
    Verdict verdict = Verdict::Undecided;
    while (true) {
        const int n = Read(buffer, sizeof buffer);
        if (n > 0) {
            if (any) widest_gap = std::max(widest_gap, empty);
            const std::size_t room = cap > text.size() ? cap - text.size() : 0;
            text.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            any = true;
            empty = 0;
            woken = false;
            // A line that never falls quiet (a bus full of other traffic) ends at the cap.
            if (text.size() >= cap) return text;
            if (rule.Complete) verdict = rule.Complete(Whole_Lines(text));
            if (verdict == Verdict::No || (verdict == Verdict::Yes && !rule.Exact)) return text;
            continue;
        }
        // A complete answer whose pieces came together needs only a short look at the line.
        const bool confirming = verdict == Verdict::Yes && widest_gap == 0;
        const int wait_ms = confirming ? Confirm_Quiet_Ms : Poll_Ms;
        // Woken without data to read counts as an empty poll, so this loop always ends.
        if (woken) Pace.Sleep(wait_ms);
        const bool arrived = !woken && Port->Wait_Input(wait_ms);
        woken = arrived;
        if (arrived) continue;
        if (confirming) return text;
        ++empty;
        if (!any) {
            if (empty * Poll_Ms >= timeout_ms) return text;
            continue;
        }
        // Quiet means longer than this reply's own widest gap with room to spare; an incomplete
        // answer also gets at least the rule's wait for the rest.
        const int floor = verdict == Verdict::Yes ? 1 : rule.Quiet_Polls;
        if (empty >= std::max(floor, 2 * widest_gap + 1)) return text;
    }
}

void Adapter_Link::Let_Line_Settle()
{
    char buffer[4096];
    int quiet = 0;
    for (int polls = 0; quiet < Settle_Quiet_Polls && polls < Settle_Limit_Polls; ++polls) {
        while (Read(buffer, sizeof buffer) > 0) quiet = 0;
        if (!Port->Wait_Input(Poll_Ms)) ++quiet;
    }
    Port->Purge_Input();
}
