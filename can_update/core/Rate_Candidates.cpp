/*
 * Builds the order of list indexes that a bit-rate scan tries, with each index tagged by the
 * source that put it there. The rate last logged for the port and the rate read from the parameter
 * image each move at most one scan index to the front. Every other index follows in scan order. No
 * index appears twice, and no index outside `scan` is added.
 */
#include "Rate_Candidates.h"

#include "Bounded_Read.h"
#include "Byte_Layout.h"
#include "Image_Checks.h"

#include <algorithm>

const char* Rate_Source_Name(Rate_Source source)
{
    switch (source) {
    case Rate_Source::Log: return "log";
    case Rate_Source::Image: return "image";
    case Rate_Source::Scan: return "scan";
    case Rate_Source::Given: return "given";
    }
    // Reached only for a value outside the enumerators; it is named as a scan.
    return "scan";
}

const char* Rate_Source_Phrase(Rate_Source source)
{
    switch (source) {
    case Rate_Source::Log: return "from the log";
    case Rate_Source::Image: return "from the image";
    case Rate_Source::Scan: return "found by the scan";
    case Rate_Source::Given: return "";
    }
    // Reached only for a value outside the enumerators; it gives no phrase.
    return "";
}

std::vector<Rate_Candidate> Search_Candidates(const std::vector<int>& scan, std::optional<std::uint32_t> last_found,
                                              std::optional<std::uint32_t> image_rate)
{
    std::vector<Rate_Candidate> order;
    // A linear search; the list is as long as the scan, so the quadratic cost stays small.
    const auto taken = [&](int index) {
        return std::any_of(order.begin(), order.end(), [&](const Rate_Candidate& c) { return c.Index == index; });
    };
    const auto put_first = [&](std::optional<std::uint32_t> rate, Rate_Source source) {
        if (!rate) return;
        // The first scan index whose adapter rate matches and is not yet used is taken. When the
        // log and the image give the same rate, the image can only take a second index with that
        // rate, if the scan has one.
        for (int index : scan)
            if (Adapter_Rate_Of(index) == *rate && !taken(index)) {
                order.push_back({index, source});
                return;
            }
    };
    // Log before image, so the rate that last worked on this adapter is tried first.
    put_first(last_found, Rate_Source::Log);
    put_first(image_rate, Rate_Source::Image);
    for (int index : scan)
        if (!taken(index)) order.push_back({index, Rate_Source::Scan});
    return order;
}

std::optional<std::uint32_t> Last_Found_Rate(const std::vector<Logged_Find>& lines, const std::string& port_stable)
{
    // Searched from the newest line back, so the latest find on this port wins; lines with rate 0
    // found no device and are skipped.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->Port_Stable == port_stable && line->Bit_Rate > 0) return line->Bit_Rate;
    return std::nullopt;
}

std::optional<std::uint32_t> Image_Bit_Rate(const std::string& bank_pg_path)
{
    // Looked into before the files are checked: a FIFO or a device in its place must not hold the run.
    const std::optional<std::string> bytes = Read_Bounded_File(bank_pg_path, Parameter_Image_Bytes + 1, File_Part::Head);
    // One byte more than the image is requested, so a longer file is rejected along with a shorter
    // one.
    if (!bytes || bytes->size() != Parameter_Image_Bytes) return std::nullopt;
    const auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i])); };
    // The first four bytes are read little-endian: 20 A1 07 00 gives 0x0007A120 = 500000.
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}
