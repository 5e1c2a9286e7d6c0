#pragma once
// The order in which a bit-rate scan tries the rates: first the rate at which this adapter last
// found a device (from the update log), then the CAN bit rate of the parameter image being
// written, then the remaining rates of the scan in their usual order. Every rate of the scan is
// still tried once, so a device that answers at none of them costs what it always did.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where a candidate came from, as the batch output, the window and the log name it.
enum class Rate_Source { Log, Image, Scan, Given };
// "log", "image", "scan", "given"
const char* Rate_Source_Name(Rate_Source source);
// "from the log", "from the image", "found by the scan"; empty for a rate that was given.
const char* Rate_Source_Phrase(Rate_Source source);

struct Rate_Candidate {
    int Index;  // of the "CAN Baudrate" list
    Rate_Source Source;
    bool operator==(const Rate_Candidate&) const = default;
};

// `scan` is the scan's own order (indexes of the list); `last_found` and `image_rate` are rates
// in bit/s. A rate that the scan does not try (5000, 10000, anything else) is not put first:
// the scan tries no rate it would not have tried anyway.
std::vector<Rate_Candidate> Search_Candidates(const std::vector<int>& scan, std::optional<std::uint32_t> last_found,
                                              std::optional<std::uint32_t> image_rate);

// A line of the update log as far as the search uses it: the adapter by its stable name, and the
// rate it was set to when a device answered.
struct Logged_Find {
    std::string Port_Stable;
    std::uint32_t Bit_Rate = 0;
};
// The rate of the last of `lines` (oldest first) on that adapter; nothing when none found a device.
std::optional<std::uint32_t> Last_Found_Rate(const std::vector<Logged_Find>& lines, const std::string& port_stable);

// The CAN bit rate that a parameter image sets (its first field); nothing for a file that is
// not a parameter image of the right size.
std::optional<std::uint32_t> Image_Bit_Rate(const std::string& bank_pg_path);
