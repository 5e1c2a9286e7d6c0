#pragma once
// What writing one pair of device images over another would change, field by field: the list
// that `struttorc diff`, the update tool and the configurator's update window show. Side a is
// what is there (a device, the old configuration), side b what would be written.
//
//   const Image_Pair device{device_pg, device_polls}, file{file_pg, file_polls};
//   const std::vector<Image_Change> changes = Compare_Images(device, file);
//   std::cout << Changes_Text(changes) << Changes_Count_Text(changes.size()) << "\n";
//   for (const Image_Change& c : changes)
//       std::cout << Json_Object().Text("kind", "change").Merge(Change_Json(c, "device", "file")).Str() << "\n";
#include "Image_Fields.h"
#include "Json_Text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Image_Change {
    Image_Area area = Image_Area::Parameters;
    int row = 0;            // the request's row in its table, from 1 as the windows count; 0 for
                            // parameters and firmware
    std::string field;      // Image_Field::name; "row" for a row that one side has and the other
                            // has not; "firmware" for the firmware
    std::string label;      // the window's label of the field, in English ("Baudrate", "N° Register")
    int label_entry = 0;    // its catalogue entry; 0 where no window shows the field
    std::optional<std::string> a, b;  // the value on each side as the windows show it (a row
                                      // by its summary); nothing on the side without the row
    bool operator==(const Image_Change&) const = default;
};

struct Image_Pair {
    std::span<const std::uint8_t> pg;     // bank_PG.bin, Parameter_Image_Bytes long
    std::span<const std::uint8_t> polls;  // bank_Polls.bin, whole records
};

// The fields whose bytes differ: parameters first, then the read requests and the write
// requests, each row by row in field order. Rows are compared by their position in their
// table, as the device holds them; a row that only one side has is one change. Equal images
// give an empty list. Images of a wrong size throw std::invalid_argument.
std::vector<Image_Change> Compare_Images(const Image_Pair& a, const Image_Pair& b);

// Nothing when the two firmware images are the same bytes; else one change whose values give
// each side's size and its byte at the first difference ("70000 bytes, at offset 0x00001234:
// 0x5A", "... : ends before it").
std::optional<Image_Change> Compare_Firmware(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// "parameters", "read_requests", "write_requests", "firmware": the area in JSON.
std::string_view Area_Key(Image_Area area);
// "Parameters", "Read requests", "Write requests", "Firmware": the area's heading in text.
std::string_view Area_Heading(Image_Area area);

// One change on one line:
//   CAN_Baud (Baudrate): 250000 -> 125000
//   row 2, Quantity (N° Register): 4 -> 2
//   row 5 added: COB=0x185, CAN_Type=CAN 2.0A (11 bits), ...      (only side b has it)
//   row 6 removed: COB=0x186, ...                                   (only side a has it)
// An empty value shows as "".
std::string Change_Line(const Image_Change& change);
// The changes under the heading of their area, each line indented by two blanks and ended by
// '\n'; nothing for no changes.
std::string Changes_Text(const std::vector<Image_Change>& changes);
// "No differences.", "1 difference.", "3 differences."
std::string Changes_Count_Text(std::size_t count);
// The change's JSON fields: area, row (left out for parameters and firmware), field, label,
// and the two values under the names given for the sides (null on the side without the row).
Json_Object Change_Json(const Image_Change& change, std::string_view a_name = "a", std::string_view b_name = "b");

// Said once where a side's images were compiled from a configuration's files.
inline constexpr const char* Compared_As_Compiled_Note =
    "compared as the images hold the values: mnemonics are not in the images, and a value the "
    "images cannot hold as written counts as what they get";
