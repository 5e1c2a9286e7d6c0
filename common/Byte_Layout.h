#pragma once
// The bytes the device holds, as both programs write and read them: little-endian fields at
// named offsets of the parameter image, the request records, the project header and the
// firmware record, and the one table of CAN bit rates with their codes. The configurator's
// compiler, decompiler and dump and the update tool all go through here; can_sim keeps its own
// reading of these bytes, so that it checks the others instead of sharing their mistakes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// --- little-endian fields ---

constexpr std::uint32_t Get_Le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

constexpr std::uint16_t Get_Le16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

constexpr void Put_Le32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr void Put_Le16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The additive sum of the bytes, as the parameter image's checksum and the firmware record count.
constexpr std::uint32_t Byte_Sum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return sum;
}

// --- bank_PG.bin: 2048 bytes, every field 32 bits unless said; what no field names is zero ---

inline constexpr std::size_t Parameter_Image_Bytes = 2048;
namespace Parameter_Offset {
inline constexpr std::size_t CAN_Bitrate = 0;
inline constexpr std::size_t CAN_Bitrate_2 = 4;
inline constexpr std::size_t Ser_Baudrate = 8;
inline constexpr std::size_t Parity = 12;
inline constexpr std::size_t Time_Out = 28;
inline constexpr std::size_t Delay_Cyclic = 32;
inline constexpr std::size_t Request_Count = 36;
inline constexpr std::size_t HB_Cob = 52;
inline constexpr std::size_t HB_Data = 56;  // 8 bytes
inline constexpr std::size_t HB_NByte = 64;
inline constexpr std::size_t HB_Time = 68;
inline constexpr std::size_t Fields_End = 72;
inline constexpr std::size_t Checksum = Parameter_Image_Bytes - 4;  // the sum of every byte before it
}  // namespace Parameter_Offset
inline constexpr std::size_t HB_Data_Bytes = 8;
inline constexpr std::size_t Request_Count_Offset = Parameter_Offset::Request_Count;
inline constexpr std::size_t Parameter_Checksum_Offset = Parameter_Offset::Checksum;

// --- bank_Polls.bin: request records of 32 bytes ---

inline constexpr std::size_t Request_Record_Bytes = 32;
namespace Request_Offset {
inline constexpr std::size_t COB = 0;           // 32 bits, bit 31 set for a 29-bit identifier
inline constexpr std::size_t CycTime = 4;       // 32 bits
inline constexpr std::size_t ID_Modbus = 8;     // 8 bits
inline constexpr std::size_t Func = 9;          // 8 bits
inline constexpr std::size_t Address_Word = 10; // 16 bits
inline constexpr std::size_t Quantity = 12;     // 16 bits
inline constexpr std::size_t Reserved_1 = 14;   // 10 zero bytes
inline constexpr std::size_t Max_Error = 24;    // 32 bits
inline constexpr std::size_t Reserved_2 = 28;   // 4 zero bytes
}  // namespace Request_Offset
inline constexpr std::uint32_t COB_29_Bit = 0x80000000u;

// A field of a request record: where it starts and how many bytes it holds (1, 2 or 4).
struct Record_Field {
    std::size_t offset = 0;
    std::size_t width = 0;   // 0: no field
};

constexpr std::uint32_t Get_Field(std::span<const std::uint8_t> bytes, Record_Field field)
{
    if (field.width == 4) return Get_Le32(bytes, field.offset);
    if (field.width == 2) return Get_Le16(bytes, field.offset);
    return field.width == 1 ? bytes[field.offset] : 0;
}

// Stores the low bits of `value` that the field holds.
constexpr void Put_Field(std::span<std::uint8_t> bytes, Record_Field field, std::uint32_t value)
{
    if (field.width == 4) Put_Le32(bytes, field.offset, value);
    else if (field.width == 2) Put_Le16(bytes, field.offset, static_cast<std::uint16_t>(value));
    else if (field.width == 1) bytes[field.offset] = static_cast<std::uint8_t>(value);
}

// --- the project header: the first 16 bytes of the parameter area as the update tool's window
// writes and reads them ---

inline constexpr std::size_t Project_Header_Bytes = 16;
namespace Header_Offset {
inline constexpr std::size_t CAN0_Rate = 0;
inline constexpr std::size_t CAN1_Rate = 4;
inline constexpr std::size_t Board_Id = 8;  // then 4 zero bytes
}  // namespace Header_Offset
using Header_Bytes = std::array<std::uint8_t, Project_Header_Bytes>;

// --- the firmware record: where the firmware starts and ends, and its byte sum ---

inline constexpr std::size_t Firmware_Record_Bytes = 12;
namespace Record_Offset {
inline constexpr std::size_t Start = 0;
inline constexpr std::size_t End = 4;
inline constexpr std::size_t Sum = 8;
}  // namespace Record_Offset
using Record_Bytes = std::array<std::uint8_t, Firmware_Record_Bytes>;

struct Firmware_Record {
    std::uint32_t Start = 0, End = 0, Sum = 0;
    bool operator==(const Firmware_Record&) const = default;
};
Record_Bytes Record_Of(const Firmware_Record& record);
Firmware_Record Record_Of(std::span<const std::uint8_t> bytes);
// "start 0x00008000, end 0x0000812C, sum 0x00009A3B"
std::string Record_Text(const Firmware_Record& record);

// --- CAN bit rates ---

// One rate: its item in the update tool's "CAN Baudrate" list (also the CAN_INDEX of its
// command line), the rate the adapter is set to for it, its name, and its code in the
// configurator's ParGen.xml.
struct Can_Bit_Rate {
    int Index;
    std::uint32_t Rate;          // bit/s
    std::uint32_t Adapter_Rate;  // 5000 and 10000 are not asked of the adapter: 250000 instead
    const char* Name;            // as the tool shows where it found a device
    int CAN_Baud;                // -1: the configurator does not offer it
};
inline constexpr Can_Bit_Rate Can_Bit_Rates[] = {
    {1, 5000, 250000, "5 Kbit/s", -1},         {2, 10000, 250000, "10 Kbit/s", 0},
    {3, 20000, 20000, "20 Kbit/s", 1},         {4, 50000, 50000, "50 Kbit/s", 2},
    {5, 62500, 62500, "62.5 Kbit/s", 3},       {6, 100000, 100000, "100 Kbit/s", 4},
    {7, 125000, 125000, "125 Kbit/s", 5},      {8, 250000, 250000, "250 Kbit/s", 6},
    {9, 500000, 500000, "500 Kbit/s", 7},      {10, 800000, 800000, "800 Kbit/s", 8},
    {11, 1000000, 1000000, "1 Mbit/s", 9},
};
// Item 0 of the list searches the rate; the adapter is set up at this rate before the scan,
// and an index that is none of the list's items gives it too.
inline constexpr int Search_Index = 0;
inline constexpr std::uint32_t Default_Adapter_Rate = 250000;

// The row of a list item; nullptr for the search item and for anything that is no item.
const Can_Bit_Rate* Bit_Rate_Of_Index(int index);
// The rate the adapter is set to for a list item.
std::uint32_t Adapter_Rate_Of(int index);
// "250 Kbit/s" and so on; empty for an index without a name.
std::string BitRateName(int index);
// Whether the adapter can be set to the rate: one of the rates of the table it is set to.
bool Is_Adapter_Rate(std::uint32_t rate);
// The rates as the project header's lists show them, "5000" .. "1000000": an item's position
// is its Index - 1.
const std::vector<std::string>& Project_Rate_Items();
// The position in Project_Rate_Items of a rate; -1 when it is none of them.
int Project_Rate_Item(std::uint32_t rate);
// The configurator's CAN_Baud code: its rate (anything else gives 1000000), and back (-1 for a
// rate it does not offer).
std::uint32_t CAN_Bitrate_Of(std::int32_t CAN_Baud);
int CAN_Baud_Of(std::uint32_t rate);

// --- Modbus baud rates: the configurator's Baudrate code is the position ---

inline constexpr std::uint32_t Modbus_Baud_Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// The rate of a code; anything else gives 9600.
std::uint32_t Ser_Baudrate_Of(std::int32_t Baudrate);
// The code of a rate; -1 for a rate that is not in the list.
int Baudrate_Code_Of(std::uint32_t rate);
