#pragma once
// The port to the adapter: 3,000,000 bit/s 8N1, raw, no flow control, DTR and RTS low, reads
// that return at once. Each platform implements it in its own file (Serial_Link_Posix.cpp);
// pseudo-terminals, which the simulator uses, work too.
#include "Link.h"

#include <memory>
#include <string>

class SerialLink : public Byte_Link {
public:
    SerialLink();
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    void Open(const std::string& device) override;
    void Close() override;
    bool Is_Open() const override;
    int Write(const char* data, std::size_t count) override;
    int Pending() override;
    int Read(char* buffer, std::size_t count) override;
    bool Wait_Input(int ms) override;
    void Purge_Input() override;
    void Purge_Output() override;

private:
    // The platform's handle and the lock that each operation holds.
    struct Native;
    std::unique_ptr<Native> Port;
};
