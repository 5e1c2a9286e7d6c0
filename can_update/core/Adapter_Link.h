#pragma once
// The adapter link: the one way to the USB-to-CAN adapter. It sends a command line, sends a
// boot-loader message as CAN frames, and collects the adapter's output until a rule says the
// reply is complete. Every byte written to or read from the port passes through here.
#include "Adapter_Protocol.h"
#include "Link.h"
#include "Pacer.h"
#include "Wire_Trace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Pauses of the adapter's command language.
// A command is not answered before the next one is sent; 10 ms lets the adapter take it in.
inline constexpr int Command_Pause_Ms = 10;
// The frames of a message go out 10 ms apart, and the end frame a further 10 ms after the last
// one, so that the device has stored each frame before the next arrives.
inline constexpr int Frame_Pause_Ms = 10;
// Reply collection looks at the line every 10 ms.
inline constexpr int Poll_Ms = 10;
// An answer whose frames are all in stands once the line stays quiet this long after them. The
// frames of a quick adapter's answer come within a millisecond or two of each other, so a frame
// more would show within this time; an adapter that spaces its frames is given longer.
inline constexpr int Confirm_Quiet_Ms = 5;

// After an answer that was given up, the line must stay quiet this long before it is purged
// for the next exchange; past the limit it is purged anyway.
inline constexpr int Settle_Quiet_Polls = 10;
inline constexpr int Settle_Limit_Polls = 100;

// When a reply is complete. `Complete` judges the reports that arrived whole; Yes or No ends the
// reply at once, except that with `Exact` a Yes stands only once the line falls quiet after it
// and the verdict still holds: a frame more turns it to No. Undecided, the reply ends when the
// line is quiet: `Quiet_Polls` polls in a row found nothing after some output, or more when
// this reply's own pieces came further apart than that (a slow adapter).
struct End_Rule {
    std::function<Verdict(std::string_view)> Complete;
    int Quiet_Polls = 1;
    bool Exact = false;
};

class Adapter_Link {
public:
    Adapter_Link(std::unique_ptr<CanLink> port, Pacer& pacer);

    // Throws std::runtime_error naming the device and the cause.
    void Open(const std::string& device);
    void Close();
    Pacer& Clock() { return Pace; }
    // Every byte written and read from now on is recorded there too (nullptr: no trace).
    void Set_Trace(Wire_Trace* trace) { Trace = trace; }

    // The line with CR LF, after both queues were purged: what the adapter said before is dropped.
    void SendLine(std::string_view text);
    // The set-up sequence that every device search starts with, at `rate` bit/s.
    void Set_Up_Adapter(std::uint32_t rate);
    // The message as data frames, 8 characters each (the last filled with '0'), and the end
    // frame that carries its length.
    void SendCanMessage(std::string_view message);
    // Takes the adapter's output, at most `cap` bytes of it, until `rule` ends the reply; gives
    // up after `timeout_ms` without any output (the text is then empty).
    std::string Collect_Reply(const End_Rule& rule, std::size_t cap, int timeout_ms);
    // What is left of an answer that was given up may still be on its way: waits until the line
    // has been quiet for a while, then purges it, so that none of it passes for the next answer.
    void Let_Line_Settle();

private:
    // The only two places where bytes cross the port.
    void Write(std::string_view bytes);
    int Read(char* buffer, std::size_t count);

    std::unique_ptr<CanLink> Port;
    Pacer& Pace;
    Wire_Trace* Trace = nullptr;
};
