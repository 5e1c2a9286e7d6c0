#include "Project_Header.h"

#include "Adapter_Protocol.h"
#include "Tool_Integer.h"

namespace {
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int Item_Of(std::uint32_t rate)
{
    const auto& items = Project_Rate_Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::to_string(rate) == items[i]) return static_cast<int>(i);
    return -1;
}
}

const std::array<const char*, 11>& Project_Rate_Items()
{
    static const std::array<const char*, 11> items = {"5000",   "10000",  "20000",  "50000",  "62500",  "100000",
                                                      "125000", "250000", "500000", "800000", "1000000"};
    return items;
}

std::optional<Header_Bytes> Encode_Project_Header(const std::string& can0, const std::string& can1,
                                                  const std::string& board_id)
{
    Header_Bytes h{};
    const std::string* texts[3] = {&can0, &can1, &board_id};
    for (int f = 0; f < 3; ++f) {
        auto v = Tool_Integer(*texts[f]);
        if (!v) return std::nullopt;
        auto u = static_cast<std::uint32_t>(*v);
        for (int i = 0; i < 4; ++i) h[static_cast<std::size_t>(4 * f + i)] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    return h;
}

Project_Header_View Decode_Project_Header(const std::uint8_t* header)
{
    Project_Header_View v;
    std::string errors;
    v.Can0_Item = Item_Of(Le32(header));
    if (v.Can0_Item < 0) errors += "Error Baud CAN 0 ";
    v.Can1_Item = Item_Of(Le32(header + 4));
    if (v.Can1_Item < 0) errors += "Error Baud CAN 1 ";
    std::string digits = Hex_Digits(Le32(header + 8), 8);
    std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos || first > 6 ? digits.substr(6) : digits.substr(first);
    v.Board_Id = "0x" + digits;
    v.Result = errors.empty() ? "Project readed correctly" : "Project error - " + errors;
    return v;
}
