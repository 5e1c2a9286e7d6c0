/*
 * Converts the three project fields between their texts and the header's little-endian 32-bit
 * words. Encoding fails as a whole if any field does not parse; decoding never fails but reports
 * unknown bit rates in its result text.
 */
#include "Project_Header.h"

#include "Hex_Digits.h"
#include "Tool_Integer.h"

std::optional<Header_Bytes> Encode_Project_Header(const std::string& can0, const std::string& can1,
                                                  const std::string& board_id)
{
    Header_Bytes h{};
    const std::pair<const std::string*, std::size_t> fields[3] = {
        {&can0, Header_Offset::CAN0_Rate}, {&can1, Header_Offset::CAN1_Rate}, {&board_id, Header_Offset::Board_Id}};
    for (const auto& [text, at] : fields) {
        const auto v = Tool_Integer(*text);
        if (!v) return std::nullopt;
        // Each parsed value is stored as a 32-bit little-endian word at its field's offset; fields
        // left unwritten stay zero from the value-initialised header.
        Put_Le32(h, at, static_cast<std::uint32_t>(*v));
    }
    return h;
}

Project_Header_View Decode_Project_Header(const std::uint8_t* bytes)
{
    const std::span<const std::uint8_t> header(bytes, Project_Header_Bytes);
    Project_Header_View v;
    std::string errors;
    v.Can0_Item = Project_Rate_Item(Get_Le32(header, Header_Offset::CAN0_Rate));
    if (v.Can0_Item < 0) errors += "Error Baud CAN 0 ";
    v.Can1_Item = Project_Rate_Item(Get_Le32(header, Header_Offset::CAN1_Rate));
    if (v.Can1_Item < 0) errors += "Error Baud CAN 1 ";
    std::string digits = Hex_Digits(Get_Le32(header, Header_Offset::Board_Id), 8);
    std::size_t first = digits.find_first_not_of('0');
    // Leading zeros are dropped from the eight hex digits, but at least two are kept: 0x00012345
    // gives "12345", while 0x0000000A and zero give "0A" and "00".
    digits = first == std::string::npos || first > 6 ? digits.substr(6) : digits.substr(first);
    v.Board_Id = "0x" + digits;
    // Each error piece ends in a space, so the text reads "Project error - Error Baud CAN 0 Error
    // Baud CAN 1 " when both rates fail.
    v.Result = errors.empty() ? "Project readed correctly" : "Project error - " + errors;
    return v;
}
