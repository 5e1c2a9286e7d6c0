#pragma once
// What the worker needs of the port to the USB-to-CAN adapter. `SerialLink` is the
// real one; tests put an in-memory adapter behind the same interface.
#include <cstddef>
#include <stdexcept>
#include <string>

// A write or read that fails at once (adapter unplugged, port not open). Its text is
// "Write error (Error: %d) " or "Read error (Error: %d) ".
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    static LinkError Write(int code);
    static LinkError Read(int code);
};

class CanLink {
public:
    virtual ~CanLink() = default;
    // Opens the device; throws std::runtime_error with a text naming the device and the cause.
    virtual void Open(const std::string& device) = 0;
    virtual void Close() = 0;
    virtual bool Is_Open() const = 0;
    // Queues all bytes and waits at most 2000 ms: the count written, or -1 after the time-out.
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
