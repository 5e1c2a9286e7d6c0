/*
 * Records port traffic into a queue under one lock, on the calling thread, and writes it to the
 * file from a thread of its own. The writer wakes every Write_Period, or sooner when a flush or
 * the end is asked for. It swaps the queue out, writes it without holding the lock, and records
 * which flush requests it served. Flush takes a ticket from Asked and waits until Done reaches
 * that ticket. The destructor sets Ending, lets the writer drain the queue, and only then closes
 * the file.
 */
#include "Wire_Trace.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {
// The writer looks for new entries this often; nothing on the sending side waits for it.
constexpr auto Write_Period = std::chrono::milliseconds(200);
}

namespace {
// An entry of the candump format: its line is made when the frame is seen, with the wall clock.
constexpr char Frame_Line = 'F';
}

Wire_Trace::Wire_Trace(const std::string& path, Trace_Format format)
    : Path(path), Format(format), Start(std::chrono::steady_clock::now())
{
    // When the open fails, the exception is thrown before the thread exists, so no writer is left
    // running.
    if (std::string why = File.Open(path, Record_File::Mode::Replace); !why.empty())
        throw std::runtime_error("Cannot write the trace file " + path + ": " + why);
    Writer = std::thread([this] { Write_Loop(); });
}

Wire_Trace::~Wire_Trace()
{
    {
        std::lock_guard lock(Lock);
        // Ending is set under the lock so that the writer's wait predicate sees it.
        Ending = true;
    }
    Wake.notify_all();
    Writer.join();
    File.Close();
}

void Wire_Trace::Frame(const Can_Frame& frame)
{
    if (Format != Trace_Format::Candump) return;
    // The length is capped at the size of the data array.
    const std::size_t length = std::min<std::size_t>(frame.Length, frame.Data.size());
    const std::string line = Candump_Line(std::chrono::system_clock::now(), Candump_Interface, frame.Id, frame.Extended,
                                          std::span(frame.Data.data(), length));
    std::lock_guard lock(Lock);
    // A frame's line is complete already, so its time stamp is left empty and is never read.
    Queue.push_back({{}, Frame_Line, line});
}

void Wire_Trace::Record(char direction, std::string_view bytes)
{
    if (Format != Trace_Format::Text) return;
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(Lock);
    Queue.push_back({now, direction, std::string(bytes)});
}

void Wire_Trace::Flush()
{
    std::unique_lock lock(Lock);
    // The writer reads Asked before it swaps the queue, so every entry queued before this ticket
    // goes out in the pass that marks the ticket done.
    const unsigned long long ticket = ++Asked;
    Wake.notify_all();
    Written.wait(lock, [&] { return Done >= ticket; });
}

std::string Wire_Trace::Error()
{
    std::lock_guard lock(Lock);
    return Failure;
}

std::string Wire_Trace::Entry_Line(double ms, char direction, std::string_view bytes)
{
    char stamp[32];
    // For example, 12.345 ms and '>' give "    12.345 > "; a remark replaces the stamp with "# ".
    std::snprintf(stamp, sizeof stamp, "%10.3f %c ", ms, direction);
    std::string line = stamp;
    if (direction == '#') line = "# ";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r') line += "\\r";
        else if (c == '\n') line += "\\n";
        else if (c == '\\') line += "\\\\";
        else if (b >= 0x20 && b < 0x7F) line += c;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            line += hex;
        }
    }
    return line;
}

void Wire_Trace::Write_Entries(std::vector<Entry>& entries)
{
    std::string text;
    for (const Entry& e : entries) {
        const double ms = std::chrono::duration<double, std::milli>(e.When - Start).count();
        text += e.Direction == Frame_Line ? e.Bytes : Entry_Line(ms, e.Direction, e.Bytes);
        text += '\n';
    }
    entries.clear();
    if (text.empty()) return;
    {
        std::lock_guard lock(Lock);
        // After a failure, further entries are dropped rather than written.
        if (!Failure.empty()) return;
    }
    // The write happens outside the lock, so recording is not blocked while the file is written.
    if (std::string why = File.Write(text); !why.empty()) {
        std::lock_guard lock(Lock);
        Failure = "Cannot write the trace file " + Path + ": " + why;
    }
}

void Wire_Trace::Write_Loop()
{
    std::vector<Entry> entries;
    std::unique_lock lock(Lock);
    while (true) {
        // The wait ends after Write_Period even without a request, so entries are written at least
        // that often.
        Wake.wait_for(lock, Write_Period, [&] { return Ending || Asked > Done; });
        const bool ending = Ending;
        const unsigned long long asked = Asked;
        entries.swap(Queue);
        lock.unlock();
        Write_Entries(entries);
        lock.lock();
        Done = asked;
        Written.notify_all();
        // The loop returns only when it is ending and the queue is empty; entries recorded during
        // the last write get one more pass.
        if (ending && Queue.empty()) return;
    }
}
