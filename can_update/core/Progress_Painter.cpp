/*
 * Paints one self-overwriting terminal line for a transfer. Begin starts it, Update redraws only
 * when the text changes, Above prints a line and redraws the live one below it, and End leaves the
 * final text with the elapsed time. Draw tracks what is on screen in Shown, so a shorter text can
 * blank the old tail and Clear can erase it. The rate counts only bytes moved since Begin, so
 * progress that existed before the transfer started does not inflate it.
 */
#include "Progress_Painter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {
// A rate measured over less than this is mostly the start's delay: none is shown before.
constexpr long long Rate_After_Ms = 1000;

std::string Rate_Text(double bytes_per_s)
{
    char text[32];
    // Below 1000 B/s the rate is shown as whole bytes; above it, as kB/s with one decimal, e.g.
    // 2500 gives "2.5 kB/s".
    if (bytes_per_s < 1000)
        std::snprintf(text, sizeof text, "%.0f B/s", bytes_per_s);
    else
        std::snprintf(text, sizeof text, "%.1f kB/s", bytes_per_s / 1000);
    return text;
}

// "1:07", "1:02:03"
std::string Clock_Text(long long seconds)
{
    char text[32];
    // 3723 s gives "1:02:03"; 67 s gives "1:07".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}
}

void Progress_Painter::Begin(const std::string& step, std::uint64_t total, std::uint64_t done, long long now_ms)
{
    // Ending a transfer still on screen first leaves its final line in place, so the new one
    // starts below it.
    End();
    Active = true;
    Step = step;
    Total = total;
    // Clamped so that Done never exceeds Total and Total − Done cannot wrap.
    Done = Done_At_Begin = std::min(done, total);
    Began_Ms = Now_Ms = Moved_Ms = now_ms;
    Draw(Text(false));
}

void Progress_Painter::Update(std::uint64_t done, long long now_ms)
{
    if (!Active) return;
    const std::uint64_t now_done = std::min(done, Total);
    // Moved_Ms advances only when the byte count changes, so the rate does not sink while waiting
    // between blocks.
    if (now_done != Done) Moved_Ms = now_ms;
    Done = now_done;
    Now_Ms = now_ms;
    const std::string text = Text(false);
    // An unchanged text skips the write, so frequent updates do not flood the stream.
    if (text != Shown) Draw(text);
}

void Progress_Painter::Above(const std::string& line)
{
    Clear();
    Out << line << '\n';
    if (Active) Draw(Text(false));
    Out.flush();
}

void Progress_Painter::End()
{
    if (!Active) return;
    Draw(Text(true));
    Out << '\n';
    Out.flush();
    Shown.clear();
    Active = false;
}

std::string Progress_Painter::Text(bool ended) const
{
    // Integer percent, rounded down; a zero Total shows 0% rather than dividing by zero.
    const int percent = Total == 0 ? 0 : static_cast<int>(Done * 100 / Total);
    std::string text = Step + " " + std::to_string(percent) + "% " + std::to_string(Done) + "/" +
                       std::to_string(Total) + " bytes";
    // The rate up to the last byte that moved: it stays put between two blocks.
    const long long moving = Moved_Ms - Began_Ms;
    const std::uint64_t moved = Done - Done_At_Begin;
    // No rate is shown until bytes have moved for at least a second. For example, 5000 bytes over
    // 2000 ms is 2500 B/s, and 10000 bytes left then gives 4 s, shown as "0:04 left".
    if (moving >= Rate_After_Ms && moved > 0) {
        const double rate = static_cast<double>(moved) * 1000.0 / static_cast<double>(moving);
        text += " " + Rate_Text(rate);
        if (!ended) text += " " + Clock_Text(static_cast<long long>(static_cast<double>(Total - Done) / rate + 0.5)) + " left";
    }
    // The elapsed time is rounded to the nearest second: 1499 ms shows "0:01" and 1500 ms shows
    // "0:02".
    if (ended) text += " in " + Clock_Text((Now_Ms - Began_Ms + 500) / 1000);
    return text;
}

void Progress_Painter::Draw(const std::string& text)
{
    // A shorter text leaves no tail of the longer one before it.
    const std::size_t tail = Shown.size() > text.size() ? Shown.size() - text.size() : 0;
    // The carriage return goes back to the start of the line; the trailing spaces cover what
    // remains of a longer previous text.
    Out << '\r' << text << std::string(tail, ' ');
    Out.flush();
    Shown = text;
}

void Progress_Painter::Clear()
{
    if (Shown.empty()) return;
    // Overwrites the shown text with spaces and returns to the line start, leaving the cursor
    // where the next line should begin.
    Out << '\r' << std::string(Shown.size(), ' ') << '\r';
    Shown.clear();
}
