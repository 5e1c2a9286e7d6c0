#pragma once
// The boot-loader session: wakes the device into its boot loader and finds it, reads and
// writes blocks of its memory, writes the firmware record and starts the application, each as
// an exchange of CAN frames on a Can_Port. It keeps no state of the device between calls; the
// boot loader's pauses are here, the interface's own are the port's.
#include "Boot_Messages.h"
#include "Can_Port.h"
#include "Pacer.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Pauses of the boot loader, each the time the device is granted for what it does meanwhile.
// After the boot request at a known bit rate the application restarts into its boot loader.
inline constexpr int Boot_Request_Pause_Ms = 1000;
// The same while scanning: half as long, so that nine rates stay within a bearable time.
inline constexpr int Scan_Boot_Request_Pause_Ms = 500;
// After the switch to the boot loader's rate, the boot loader finishes its start-up.
inline constexpr int Boot_Loader_Start_Pause_Ms = 3000;
// The end frame of a message comes this long after the last data frame's own pause, so that the
// boot loader has stored that frame before it takes the message as a whole.
inline constexpr int End_Frame_Pause_Ms = 10;

// An answer that is not complete yet is given up once three polls in a row find nothing: a slow
// adapter reports the device's frames up to 20 ms apart, and a pause that long must not cut the
// answer. A complete answer ends sooner: the identify answer at once, a block's once all its
// frames are in and the line stays quiet a moment.
inline constexpr int Identify_Quiet_Polls = 3;
inline constexpr int Block_Quiet_Polls = 3;
// A device that says nothing for about 11 s is taken as absent: the identify answer is given
// up after 1100 empty polls of 10 ms, a block's answer after more than 1100.
inline constexpr int Identify_Reply_Timeout_Ms = 11000;
inline constexpr int Block_Reply_Timeout_Ms = 11010;
// The most frames one answer is listened for: the answers asked for have at most 17, a line
// that never falls quiet ends here.
inline constexpr std::size_t Identify_Reply_Frames = 77;
inline constexpr std::size_t Block_Reply_Frames = 303;

// The rates a scan tries, as indexes of the bit-rate table, in order: 20000 bit/s up to
// 1000000; 5000 and 10000 are not tried.
std::vector<int> Scan_Order();

class Boot_Session {
public:
    Boot_Session(Can_Port& port, Pacer& pacer) : Port(port), Pace(pacer) {}

    // The index of the bit rate at which the boot loader answered, or -1. At a fixed rate a device
    // that does not answer is woken a second time before it counts as absent. Index 0 scans the
    // rates of Scan_Order. `trying`, when given, holds the index of the rate being tried, for a
    // window to show; a scan ends after the rate in hand once `stop` is set.
    int SearchDevice(int index, const std::atomic<bool>& stop, std::atomic<int>* trying = nullptr);
    // The adapter set up, then a scan of the rates of `order` (indexes of the bit-rate table);
    // when none answered, the first is tried once more.
    int Scan(std::span<const int> order, const std::atomic<bool>& stop, std::atomic<int>* trying = nullptr);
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

    Can_Port& Port;
    Pacer& Pace;
};
