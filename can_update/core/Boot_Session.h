#pragma once
// The boot-loader session: wakes the device into its boot loader and finds it, reads and
// writes blocks of its memory, writes the firmware record and starts the application, each
// as an exchange on the adapter link. It keeps no state of the device between calls.
#include "Adapter_Link.h"

#include <atomic>
#include <cstdint>
#include <string>

// Command codes of the boot loader's messages.
enum class Boot_Command : int {
    Write_Data = 0x02,    // file blocks and the project header
    Read_Data = 0x03,
    Write_Record = 0x0B,  // the firmware record
    Start_Application = 0x41,
    Identify = 0x50,
};

// Pauses of the search, each the time the device is granted for what it does meanwhile.
// After the boot request at a known bit rate the application restarts into its boot loader.
inline constexpr int Boot_Request_Pause_Ms = 1000;
// The same while scanning: half as long, so that nine rates stay within a bearable time.
inline constexpr int Scan_Boot_Request_Pause_Ms = 500;
// After a bit-rate command the adapter reconfigures its CAN controller before it can send.
inline constexpr int Rate_Switch_Pause_Ms = 100;
// After the switch to the boot loader's rate, the boot loader finishes its start-up.
inline constexpr int Boot_Loader_Start_Pause_Ms = 3000;

// An answer that is not complete yet is given up once three polls in a row find nothing: a slow
// adapter reports the device's frames up to 20 ms apart, and a pause that long must not cut the
// answer. A complete answer ends sooner: the identify answer at once, a block's once all its
// frames are in and the line stays quiet a moment.
inline constexpr int Identify_Quiet_Polls = 3;
inline constexpr int Block_Quiet_Polls = 3;
// A device that says nothing for about 11 s is taken as absent: the identify answer is given
// up after 1100 empty polls, a block's answer after more than 1100. Each reply keeps at most
// so many bytes of output; the answers asked for are under a thousand.
inline constexpr int Identify_Reply_Timeout_Ms = 1100 * Poll_Ms;
inline constexpr int Block_Reply_Timeout_Ms = 1101 * Poll_Ms;
inline constexpr std::size_t Identify_Reply_Cap = 2556;
inline constexpr std::size_t Block_Reply_Cap = 10000;

// The message texts: node, address, code and length as upper-case hexadecimal digits; a write
// adds its data bytes and their XOR.
std::string Read_Message(int node, std::uint32_t address, int length);
std::string Write_Message(int node, std::uint32_t address, Boot_Command code, const std::uint8_t* data, int length);
std::string Bare_Message(Boot_Command code);  // identify, start application: no address, no length

class Boot_Session {
public:
    explicit Boot_Session(Adapter_Link& link) : Link(link) {}

    // The index of the bit rate at which the boot loader answered, or -1. At a fixed rate a device
    // that does not answer is woken a second time before it counts as absent. Index 0 scans the
    // rates from 20000 up; a scan ends after the rate in hand once `stop` is set. `trying`, when
    // given, holds the index of the rate being tried, for a window to show.
    int SearchDevice(int index, const std::atomic<bool>& stop, std::atomic<int>* trying = nullptr);
    // Sends the device back to its application; nothing is awaited.
    void GoToApplication();

    // One block exchange each; false when the device's answer is missing or wrong.
    bool Read_Block(std::uint32_t address, int length, std::uint8_t* out);
    bool Write_Block(std::uint32_t address, const std::uint8_t* data, int length);
    bool Write_Record(std::uint32_t address, const std::uint8_t* data, int length);

    // The halves of the exchanges.
    void SendReadCommand(std::uint32_t address, int length);
    void SendWriteCommand(std::uint32_t address, const std::uint8_t* data, int length, Boot_Command code);
    bool CollectReadReply(int length, std::uint8_t* out);
    bool WaitWriteAck();

    int Node = 0;         // node byte of every message; the tool always uses 0
    std::string CmdText;  // the last message sent

private:
    void Send(std::string message);
    void Boot_Request(int pause_ms);
    bool Identify();

    Adapter_Link& Link;
};
