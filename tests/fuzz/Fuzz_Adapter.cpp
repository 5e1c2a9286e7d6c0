// Entry for what the update tool reads from the adapter: the "PR=" reports read as frames and
// the text adapter's answer collection, fed the same output whole and cut into arbitrary pieces.
#include "Fuzz_Entries.h"

#include "Adapter_Protocol.h"
#include "Boot_Session.h"
#include "Text_Adapter.h"

#include <cstring>
#include <deque>
#include <vector>

namespace {

class No_Wait : public Pacer {
public:
    void Sleep(int) override {}
};

// An adapter whose output arrives one piece per poll, without gaps between pieces.
class Piece_Link : public Byte_Link {
public:
    std::deque<std::string> Pieces;
    std::string Arrived;

    void Open(const std::string&) override {}
    void Close() override {}
    bool Is_Open() const override { return true; }
    int Write(const char*, std::size_t count) override { return static_cast<int>(count); }
    int Pending() override { return static_cast<int>(Arrived.size()); }
    int Read(char* buffer, std::size_t count) override
    {
        const std::size_t n = std::min(count, Arrived.size());
        Arrived.copy(buffer, n);
        Arrived.erase(0, n);
        return static_cast<int>(n);
    }
    bool Wait_Input(int) override
    {
        if (Pieces.empty()) return false;
        Arrived += Pieces.front();
        Pieces.pop_front();
        return true;
    }
    void Purge_Input() override {}
    void Purge_Output() override {}
};

struct Outcome {
    bool identified = false;
    bool read_ok = false;
    std::vector<std::uint8_t> read_data;
    bool acknowledged = false;

    bool operator==(const Outcome&) const = default;
};

// The three collections the boot-loader exchanges use, each on a fresh copy of the pieces.
Outcome Collect(const std::vector<std::string>& pieces, int read_length)
{
    Outcome o;
    No_Wait pacer;
    const auto run = [&](auto&& job) {
        auto link = std::make_unique<Piece_Link>();
        link->Pieces.assign(pieces.begin(), pieces.end());
        Text_Adapter adapter(std::move(link), pacer);
        Boot_Session session(adapter, pacer);
        job(adapter, session);
    };
    run([&](Text_Adapter& a, Boot_Session&) {
        const Reply_Rule rule{Identify_Verdict, Identify_Quiet_Polls, false, false, Identify_Reply_Frames};
        o.identified = a.Receive(rule, Identify_Reply_Timeout_Ms).Final == Verdict::Yes;
    });
    run([&](Text_Adapter&, Boot_Session& s) {
        std::uint8_t block[64] = {};
        o.read_ok = s.CollectReadReply(read_length, block);
        if (o.read_ok) o.read_data.assign(block, block + read_length);
    });
    run([&](Text_Adapter&, Boot_Session& s) { o.acknowledged = s.WaitWriteAck(); });
    return o;
}

// Each report as it reads: identifier and data, or what of them could not be read.
std::vector<std::string> Reports_Of(std::string_view text)
{
    std::vector<std::string> reports;
    for (const Received_Frame& f : Read_Reports(text)) {
        std::string r = f.Id_Read ? std::to_string(f.Frame.Id) : "?";
        r += ' ';
        if (f.Data_Read)
            for (std::uint8_t b : f.Frame.Data) r += std::to_string(b) + ",";
        else
            r += "?";
        reports.push_back(r);
    }
    return reports;
}

} // namespace

int Fuzz_Adapter_Reports(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = As_Text(data, size);

    // Cut points come from the bytes themselves, so a run is repeatable.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        const std::size_t n = std::min<std::size_t>(text.size() - at, 1 + (h >> 33) % 23);
        pieces.emplace_back(text.substr(at, n));
        at += n;
    }

    // Reports of the lines that arrived whole are the first reports of the whole output,
    // wherever the output was cut.
    const auto all = Reports_Of(text);
    std::vector<std::string> lines;
    std::size_t line_start = 0;
    for (std::size_t end = 0; end < text.size(); ++end) {
        if (text[end] != '\r' && text[end] != '\n') continue;
        lines.emplace_back(text.substr(line_start, end + 1 - line_start));
        line_start = end + 1;
        const auto so_far = Reports_Of(Whole_Lines(text.substr(0, end + 1)));
        Fuzz_Check(so_far.size() <= all.size(), "more reports in part of the output than in all of it");
        for (std::size_t i = 0; i < so_far.size(); ++i)
            Fuzz_Check(so_far[i] == all[i], "report " + std::to_string(i) + " reads differently before the rest arrived");
    }
    if (line_start < text.size()) lines.emplace_back(text.substr(line_start));

    const int read_length = text.empty() ? 16 : (static_cast<unsigned char>(text[0]) & 1 ? 64 : 16);
    const Outcome whole = Collect({std::string(text)}, read_length);
    Fuzz_Check(Collect(pieces, read_length) == whole, "the reply reads differently when it arrives in pieces");
    Fuzz_Check(Collect(lines, read_length) == whole, "the reply reads differently when it arrives line by line");
    return 0;
}
