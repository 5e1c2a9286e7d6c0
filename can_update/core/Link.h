#pragma once
// The byte link to the USB-to-CAN adapter: what the text adapter needs of the port. `SerialLink`
// is the real one; tests put an in-memory adapter behind the same interface.
#include <cstddef>
#include <stdexcept>
#include <string>

// The link or the adapter failed: a write or read that fails at once (adapter unplugged, port
// not open), a write the adapter did not take in time, a rate it cannot be set to. Its text is
// "Write error (Error: %d) " or "Read error (Error: %d) " for a failure of the port itself.
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    static LinkError Write(int code);
    static LinkError Read(int code);
    // A write that did not finish within the link's time-out.
    static LinkError Write_Timeout();
};

// How long a write may take before it counts as lost.
inline constexpr int Link_Write_Timeout_Ms = 2000;

class Byte_Link {
public:
    virtual ~Byte_Link() = default;
    // Opens the device; throws std::runtime_error with a text naming the device and the cause.
    virtual void Open(const std::string& device) = 0;
    virtual void Close() = 0;
    virtual bool Is_Open() const = 0;
    // Queues all bytes and waits at most Link_Write_Timeout_Ms: the count written, or -1 after
    // the time-out.
    virtual int Write(const char* data, std::size_t count) = 0;
    // Bytes waiting in the input queue; -1 when the port is not open.
    virtual int Pending() = 0;
    // Up to count bytes already received, without waiting.
    virtual int Read(char* buffer, std::size_t count) = 0;
    // Waits at most ms for input to arrive; true when some is waiting.
    virtual bool Wait_Input(int ms) = 0;
    virtual void Purge_Input() = 0;
    virtual void Purge_Output() = 0;
};
