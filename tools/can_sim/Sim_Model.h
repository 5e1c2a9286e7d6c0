#pragma once
// The simulated adapter and the device behind it, without any port: bytes from the
// tool go in, the adapter's output comes out. can_sim puts it on a pseudo-terminal;
// unit tests put it behind an in-memory link. The device itself is Sim_Device.
#include "Sim_Device.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Sim_Output {
    std::string Text;
    bool Device_Answer = false;  // carries frames the device sent (may be delayed)
    int Gap_Ms = 0;              // sent this long after the output before it
};

class Sim_Model : public Sim_Device {
public:
    explicit Sim_Model(Sim_Options options = {});

    std::vector<Sim_Output> Feed(std::string_view bytes);

    std::uint32_t Adapter_Rate = 0;
    // Lines the adapter answered "ERROR" (unknown, malformed, lower-case hex, no CR LF): a
    // correct tool leaves it at 0, as it does Rejected_Messages.
    int Rejected_Lines = 0;

    std::string Summary() const;
    // Writes region_<address>.bin for every run of written bytes, and summary.txt.
    void Dump(const std::string& dir) const;

private:
    void Command(const std::string& line, std::vector<Sim_Output>& out);
    void Report_Answer(std::string answer, std::vector<Sim_Output>& out);
    int Next_Gap_Ms();
    std::string Reject_Line();

    std::string Pending;
    bool Rx_Tx = false;
    bool Map29 = false;        // acceptance map for 29-bit frames given: device frames are received
    std::uint32_t Gap_Seed = 1;
    bool Stall_Now = false;       // the answer being built is the one to stall
};
