#pragma once
// What the boot-loader session needs of a CAN interface: a bit rate, frames sent, the frames of
// an answer received until a rule says it is complete, a purge. The text adapter on a serial
// port is one (Text_Adapter); tests put one in memory; another kind of interface is one more
// class that implements this.
#include "Can_Frame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Sees what crosses a port: the bytes of a port that has them, and every frame.
class Port_Trace {
public:
    virtual ~Port_Trace() = default;
    virtual void Sent(std::string_view /*bytes*/) {}
    virtual void Received(std::string_view /*bytes*/) {}
    virtual void Frame_Sent(const Can_Frame& /*frame*/) {}
    virtual void Frame_Received(const Can_Frame& /*frame*/) {}
};

// What an answer tells so far.
enum class Verdict { Undecided, Yes, No };

// When an answer is complete. `Complete` judges the frames that arrived whole; Yes or No ends
// the answer at once, except that with `Exact` a Yes stands only once the line falls quiet
// after it and the verdict still holds: a frame more turns it to No. Undecided, the answer
// ends when the line is quiet: `Quiet_Polls` polls of 10 ms in a row found nothing after some
// output, or more when this answer's own pieces came further apart than that (a slow adapter).
// An answer that does not end Yes may still have frames on their way; with
// `Settle_Unless_Yes` the port lets the line go quiet and purges it, so that none of them
// passes for the next answer.
struct Reply_Rule {
    std::function<Verdict(std::span<const Received_Frame>)> Complete;
    int Quiet_Polls = 1;
    bool Exact = false;
    bool Settle_Unless_Yes = false;
    std::size_t Max_Frames = 300;  // a line that never falls quiet (a bus full of traffic) ends here
};

struct Reply {
    std::vector<Received_Frame> Frames;  // in the order they arrived
    Verdict Final = Verdict::Undecided;  // the rule's verdict on all of them
};

class Can_Port {
public:
    virtual ~Can_Port() = default;

    // What opening the interface the user named ("ttyUSB0") opens, as the user is shown it
    // ("/dev/ttyUSB0"). Looks at nothing.
    virtual std::string Device_For(const std::string& name) const { return name; }
    // Opens the interface the user named; throws std::runtime_error naming it and the cause.
    virtual void Open(const std::string& name) = 0;
    virtual void Close() = 0;

    // Ready to send and receive at `rate` bit/s, as at the start of every device search.
    virtual void Start(std::uint32_t rate) = 0;
    // Switches the bit rate. A rate the interface cannot be set to throws LinkError.
    virtual void Set_Bit_Rate(std::uint32_t rate) = 0;
    // The frame goes out; the interface spaces the frames it is given as it needs.
    virtual void Send(const Can_Frame& frame) = 0;
    // The frames that arrive until `rule` ends the answer; after `timeout_ms` without any, none.
    virtual Reply Receive(const Reply_Rule& rule, int timeout_ms) = 0;
    // Drops every frame that arrived and was not taken.
    virtual void Purge() = 0;

    // Whatever crosses the port from now on is shown to `trace` too (nullptr: nobody).
    void Set_Trace(Port_Trace* trace) { Trace = trace; }

protected:
    Port_Trace* Trace = nullptr;
};
