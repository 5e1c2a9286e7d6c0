#include "Text_Adapter.h"

#include "Adapter_Protocol.h"
#include "Byte_Layout.h"
#include "Ports.h"

#include <algorithm>
#include <utility>

namespace {
// The line buffer holds 605 bytes with its CR LF; the longest line sent is 522.
constexpr std::size_t Line_Buffer = 605;
}

Text_Adapter::Text_Adapter(std::unique_ptr<Byte_Link> link, Pacer& pacer) : Link(std::move(link)), Pace(pacer) {}

std::string Text_Adapter::Device_For(const std::string& name) const { return Port_Device_Path(name); }

void Text_Adapter::Open(const std::string& name) { Link->Open(Device_For(name)); }

void Text_Adapter::Close() { Link->Close(); }

void Text_Adapter::Write(std::string_view bytes)
{
    // Recorded before the write, so that its time stamp is when it went out.
    if (Trace) Trace->Sent(bytes);
    if (Link->Write(bytes.data(), bytes.size()) < 0) throw LinkError::Write_Timeout();
}

int Text_Adapter::Read(char* buffer, std::size_t count)
{
    const int n = Link->Read(buffer, count);
    if (Trace && n > 0) {
        Trace->Received(std::string_view(buffer, static_cast<std::size_t>(n)));
        Trace_Reports(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return n;
}

void Text_Adapter::Drop_Input()
{
    Link->Purge_Input();
    Report_Part.clear();
}

void Text_Adapter::Trace_Reports(std::string_view bytes)
{
    Report_Part.append(bytes);
    const std::string_view whole = Whole_Lines(Report_Part);
    for (const Received_Frame& f : Read_Reports(whole)) {
        if (!f.Id_Read || !f.Data_Read) continue;
        // The adapter reports the frames it sent in the order sent; those whose report was
        // purged before it was read are not reported any more.
        const auto echo = std::find(Not_Echoed.begin(), Not_Echoed.end(), f.Frame);
        if (echo != Not_Echoed.end()) {
            Not_Echoed.erase(Not_Echoed.begin(), echo + 1);
            continue;
        }
        Trace->Frame_Received(f.Frame);
    }
    Report_Part.erase(0, whole.size());
    // Output that never ends a line is no report; what is kept of it stays bounded.
    if (Report_Part.size() > Reply_Buffer_Bytes) Report_Part.erase(0, Report_Part.size() - Reply_Buffer_Bytes);
}

void Text_Adapter::Pay_Frame_Pause()
{
    if (!Frame_Pause_Owed) return;
    Frame_Pause_Owed = false;
    Pace.Sleep(Frame_Pause_Ms);
}

void Text_Adapter::Check_Rate(std::uint32_t rate) const
{
    if (!Is_Adapter_Rate(rate))
        throw LinkError("The adapter cannot be set to " + std::to_string(rate) + " bit/s: it is not one of its rates");
}

void Text_Adapter::SendLine(std::string_view text)
{
    std::string line(text.substr(0, Line_Buffer - 2));
    line += "\r\n";
    Link->Purge_Output();
    Drop_Input();
    Write(line);
}

void Text_Adapter::Start(std::uint32_t rate)
{
    Check_Rate(rate);
    Pay_Frame_Pause();
    for (const std::string& line : Set_Up_Commands(rate)) {
        SendLine(line);
        Pace.Sleep(Command_Pause_Ms);
    }
}

void Text_Adapter::Set_Bit_Rate(std::uint32_t rate)
{
    Check_Rate(rate);
    Pay_Frame_Pause();
    SendLine(Baud_Rate_Command(rate));
    Pace.Sleep(Rate_Switch_Pause_Ms);
}

void Text_Adapter::Send(const Can_Frame& frame)
{
    Pay_Frame_Pause();
    Write(Send_Packet_Command(frame) + "\r\n");
    if (Trace) {
        Trace->Frame_Sent(frame);
        // Kept for as long as the adapter may still report them: a message's frames and its end.
        constexpr std::size_t Reports_Awaited = 64;
        if (Not_Echoed.size() == Reports_Awaited) Not_Echoed.pop_front();
        Not_Echoed.push_back(frame);
    }
    Frame_Pause_Owed = true;
}

// Only what came in: a frame written moments ago may still wait in the output queue (a busy
// adapter, a driver that has not sent it yet), and dropping it would cut the message.
void Text_Adapter::Purge()
{
    Pay_Frame_Pause();
    Drop_Input();
}

Reply Text_Adapter::Receive(const Reply_Rule& rule, int timeout_ms)
{
    Frame_Pause_Owed = false;
    const std::string text = Collect(rule, timeout_ms);
    Reply reply;
    reply.Frames = Read_Reports(text);
    if (rule.Complete) reply.Final = rule.Complete(reply.Frames);
    if (rule.Settle_Unless_Yes && reply.Final != Verdict::Yes) Let_Line_Settle();
    return reply;
}

std::string Text_Adapter::Collect(const Reply_Rule& rule, int timeout_ms)
{
    std::string text;
    char buffer[4096];
    int empty = 0;        // polls in a row that found nothing
    int widest_gap = 0;   // the most empty polls between two pieces of this answer
    bool any = false;     // some output arrived
    bool woken = false;   // the last wait said input was there
    Verdict verdict = Verdict::Undecided;
    while (true) {
        const int n = Read(buffer, sizeof buffer);
        if (n > 0) {
            if (any) widest_gap = std::max(widest_gap, empty);
            const std::size_t room = Reply_Buffer_Bytes > text.size() ? Reply_Buffer_Bytes - text.size() : 0;
            text.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            any = true;
            empty = 0;
            woken = false;
            // A line that never falls quiet (a bus full of other traffic) ends at the cap.
            if (text.size() >= Reply_Buffer_Bytes) return text;
            const std::vector<Received_Frame> frames = Read_Reports(Whole_Lines(text));
            if (frames.size() >= rule.Max_Frames) return text;
            if (rule.Complete) verdict = rule.Complete(frames);
            if (verdict == Verdict::No || (verdict == Verdict::Yes && !rule.Exact)) return text;
            continue;
        }
        // A complete answer whose pieces came together needs only a short look at the line.
        const bool confirming = verdict == Verdict::Yes && widest_gap == 0;
        const int wait_ms = confirming ? Confirm_Quiet_Ms : Poll_Ms;
        // Woken without data to read counts as an empty poll, so this loop always ends.
        if (woken) Pace.Sleep(wait_ms);
        const bool arrived = !woken && Link->Wait_Input(wait_ms);
        woken = arrived;
        if (arrived) continue;
        if (confirming) return text;
        ++empty;
        if (!any) {
            if (empty * Poll_Ms >= timeout_ms) return text;
            continue;
        }
        // Quiet means longer than this answer's own widest gap with room to spare; an incomplete
        // answer also gets at least the rule's wait for the rest.
        const int floor = verdict == Verdict::Yes ? 1 : rule.Quiet_Polls;
        if (empty >= std::max(floor, 2 * widest_gap + 1)) return text;
    }
}

void Text_Adapter::Let_Line_Settle()
{
    char buffer[4096];
    int quiet = 0;
    for (int polls = 0; quiet < Settle_Quiet_Polls && polls < Settle_Limit_Polls; ++polls) {
        while (Read(buffer, sizeof buffer) > 0) quiet = 0;
        if (!Link->Wait_Input(Poll_Ms)) ++quiet;
    }
    Drop_Input();
}
