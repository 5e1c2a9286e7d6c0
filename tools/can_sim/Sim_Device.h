#pragma once
// The simulated converter on the CAN bus: its application, which restarts into the boot loader
// when asked, and the boot loader with its memory. Frames in, frames out, at the bus's bit rate;
// the adapter around it is Sim_Model. Unit tests may put the device alone behind a CAN port.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A bit fault of the line in one read answer: still hexadecimal digits, only the value differs.
struct Read_Flip {
    int Read = 0;             // the Nth read answer, counted from 1
    int Byte = -1;            // the answer's byte that changes; -1: the middle one
    std::uint8_t Mask = 0x01; // the bits that flip
    long long Address = -1;   // when set, Read counts only the reads from this address
};

struct Sim_Options {
    std::uint32_t App_Rate = 250000;  // the device application's CAN bit rate
    int Refuse_Every_Write = 0;       // answer every Nth write message without "O.K."
    int Corrupt_Every_Read = 0;       // every Nth read answer carries a non-hexadecimal character
    int Drop_Every_Read = 0;          // every Nth read answer lacks its last frame
    bool Silent = false;              // the device never answers
    bool Ignore_Boot = false;         // the application ignores the boot request
    long long Bad_Byte = -1;          // this address reads back inverted (a failing memory cell)
    // A slow adapter: it reports the device's frames one by one, each this many milliseconds
    // after the one before, in a fixed sequence between the two bounds (0: all at once).
    int Frame_Gap_Min_Ms = 0, Frame_Gap_Max_Ms = 0;
    int Stall_Read = 0;     // the Nth read answer: the adapter holds its second half back...
    int Stall_Ms = 0;       // ...this long, so that it arrives after the tool gave the answer up
    std::vector<Read_Flip> Flips{};  // bits flipped in the read answers they name
    int Restart_Ms = 0;     // after the start-application message the device hears nothing this long
};

// One frame: its identifier and its 8 data bytes as 16 upper-case hexadecimal digits.
struct Sim_Frame {
    std::uint32_t Id = 0;
    std::string Data;
};

class Sim_Device {
public:
    explicit Sim_Device(Sim_Options options = {});

    // A frame on the bus at `rate` bit/s (its data digits already checked); the frames the
    // device sends in answer, in order.
    std::vector<Sim_Frame> Receive(std::uint32_t id, const std::string& data, std::uint32_t rate);
    // The bus was switched to another bit rate: the application forgets the wake frames it heard.
    void Bus_Rate_Changed() { Wake_Frames = 0; }

    // The host's clock in milliseconds, set before each frame: a restarting device goes by it.
    long long Now_Ms = 0;

    // Read and write messages the boot loader served.
    int Blocks() const { return Reads + Writes; }
    int Reads = 0, Writes = 0;
    std::map<std::uint32_t, int> Reads_From;  // read messages served, by their address
    int App_Starts = 0;
    int Boot_Requests = 0;
    std::uint32_t Boot_Request_Rate = 0;
    bool In_Boot_Loader = false;
    // Boot-loader messages that were malformed or incomplete: a correct tool leaves it at 0.
    int Rejected_Messages = 0;
    std::map<std::uint32_t, std::uint8_t> Memory;  // never-written bytes read as 0xFF

    std::uint8_t Byte_At(std::uint32_t address) const;

protected:
    Sim_Options Options;

private:
    std::vector<Sim_Frame> Message(const std::string& text);
    std::vector<Sim_Frame> Answer(std::string_view chars8) const;
    std::vector<Sim_Frame> Reject_Message();

    int Wake_Frames = 0;       // all-zero 2FFFFFFF frames heard in a row by the application
    std::string Assembled;
    bool Message_Broken = false;  // a data frame came out of order
    long long Asleep_Until = 0;   // the application is starting until then (Now_Ms)
};
