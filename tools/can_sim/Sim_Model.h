#pragma once
// The simulated adapter and the device behind it, without any port: bytes from the
// tool go in, the adapter's output comes out. can_sim puts it on a pseudo-terminal;
// unit tests put it behind an in-memory link.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
    int Flip_Read = 0;      // the Nth read answer carries one flipped bit
    int Restart_Ms = 0;     // after the start-application message the device hears nothing this long
};

struct Sim_Output {
    std::string Text;
    bool Device_Answer = false;  // carries frames the device sent (may be delayed)
    int Gap_Ms = 0;              // sent this long after the output before it
};

class Sim_Model {
public:
    explicit Sim_Model(Sim_Options options = {});

    std::vector<Sim_Output> Feed(std::string_view bytes);

    // The host's clock in milliseconds, set before each Feed: a restarting device goes by it.
    long long Now_Ms = 0;

    // Read and write messages the boot loader served.
    int Blocks() const { return Reads + Writes; }
    int Reads = 0, Writes = 0;
    int App_Starts = 0;
    int Boot_Requests = 0;
    std::uint32_t Boot_Request_Rate = 0;
    std::uint32_t Adapter_Rate = 0;
    bool In_Boot_Loader = false;
    // What the adapter or the boot loader refused: a correct tool leaves both at 0.
    int Rejected_Lines = 0;     // lines answered "ERROR": unknown, malformed, lower-case hex, no CR LF
    int Rejected_Messages = 0;  // boot-loader messages that were malformed or incomplete
    std::map<std::uint32_t, std::uint8_t> Memory;  // never-written bytes read as 0xFF

    std::uint8_t Byte_At(std::uint32_t address) const;
    std::string Summary() const;
    // Writes region_<address>.bin for every run of written bytes, and summary.txt.
    void Dump(const std::string& dir) const;

private:
    void Command(const std::string& line, std::vector<Sim_Output>& out);
    void Report_Answer(std::string answer, std::vector<Sim_Output>& out);
    int Next_Gap_Ms();
    std::string Device_Receives(std::uint32_t id, const std::string& data);
    std::string Message(const std::string& text);
    std::string Answer(std::string_view chars8) const;
    std::string Reject_Line();
    std::string Reject_Message();

    Sim_Options Options;
    std::string Pending;
    bool Rx_Tx = false;
    bool Map29 = false;        // acceptance map for 29-bit frames given: device frames are received
    int Wake_Frames = 0;       // all-zero 2FFFFFFF frames heard in a row by the application
    std::string Assembled;
    bool Message_Broken = false;  // a data frame came out of order
    long long Asleep_Until = 0;   // the application is starting until then (Now_Ms)
    std::uint32_t Gap_Seed = 1;
    bool Stall_Now = false;       // the answer being built is the one to stall
};
