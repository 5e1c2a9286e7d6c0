#pragma once
// The USB-to-CAN adapter that the system presents as a serial port and drives with lines of
// text: a Can_Port on a byte link. Every adapter word (the set-up, BAUDRATE_CAN=, SEND_PACKET=,
// the "PR=" reports) stays in here and in Adapter_Protocol; so do the adapter's pauses, its
// polling of the line and its reply buffer. Every byte written to or read from the port passes
// through here, and the trace sees it.
#include "Can_Port.h"
#include "Link.h"
#include "Pacer.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

// Pauses of the adapter's command language.
// A command is not answered before the next one is sent; 10 ms lets the adapter take it in.
inline constexpr int Command_Pause_Ms = 10;
// After a bit-rate command the adapter reconfigures its CAN controller before it can send.
inline constexpr int Rate_Switch_Pause_Ms = 100;
// A frame is followed by 10 ms before the adapter is given anything else, unless an answer is
// listened for at once: the answer says the adapter has put the frame on the bus.
inline constexpr int Frame_Pause_Ms = 10;
// The line is looked at every 10 ms while an answer is collected.
inline constexpr int Poll_Ms = 10;
// An answer whose frames are all in stands once the line stays quiet this long after them. The
// frames of a quick adapter's answer come within a millisecond or two of each other, so a frame
// more would show within this time; an adapter that spaces its frames is given longer.
inline constexpr int Confirm_Quiet_Ms = 5;
// After an answer that was given up, the line must stay quiet this long before it is purged
// for the next exchange; past the limit it is purged anyway.
inline constexpr int Settle_Quiet_Polls = 10;
inline constexpr int Settle_Limit_Polls = 100;
// The adapter's output kept for one answer; the answers asked for are under a thousand bytes.
inline constexpr std::size_t Reply_Buffer_Bytes = 10000;

class Text_Adapter : public Can_Port {
public:
    Text_Adapter(std::unique_ptr<Byte_Link> link, Pacer& pacer);

    // A port's name or path (Port_Device_Path).
    std::string Device_For(const std::string& name) const override;
    void Open(const std::string& name) override;
    void Close() override;

    // The set-up lines, each followed by the command pause.
    void Start(std::uint32_t rate) override;
    void Set_Bit_Rate(std::uint32_t rate) override;
    void Send(const Can_Frame& frame) override;
    Reply Receive(const Reply_Rule& rule, int timeout_ms) override;
    void Purge() override;

    // A command line with CR LF, after both queues were purged: what the adapter said before is
    // dropped. The line is cut to the adapter's line buffer.
    void SendLine(std::string_view text);

private:
    // The only two places where bytes cross the port. A write that does not finish within the
    // link's time-out throws LinkError: the adapter has stopped taking commands.
    void Write(std::string_view bytes);
    int Read(char* buffer, std::size_t count);
    // Drops what arrived and was not read.
    void Drop_Input();
    // The trace's frames: each report read, once, whatever answer it belongs to and whether or
    // not that answer was taken; not the adapter's report of a frame the tool sent, which is
    // traced as sent. A report that cannot be read is no frame to trace.
    void Trace_Reports(std::string_view bytes);
    // Takes the adapter's output until `rule` ends the answer (Reply_Rule).
    std::string Collect(const Reply_Rule& rule, int timeout_ms);
    // Waits until the line has been quiet for a while, then purges it.
    void Let_Line_Settle();
    void Pay_Frame_Pause();
    void Check_Rate(std::uint32_t rate) const;

    std::unique_ptr<Byte_Link> Link;
    Pacer& Pace;
    bool Frame_Pause_Owed = false;
    std::string Report_Part;            // the start of a report whose line end has not come yet
    std::deque<Can_Frame> Not_Echoed;   // frames sent whose report by the adapter has not come yet
};
