/*
 * Converts firmware records to and from their 12-byte little-endian layout, formats them as text,
 * and answers lookups in the CAN bit-rate and Modbus baud-rate tables. Each lookup is a linear
 * search. A miss falls back to a fixed default or to -1.
 */
#include "Byte_Layout.h"

#include <algorithm>
#include <cstdio>

Record_Bytes Record_Of(const Firmware_Record& record)
{
    // Zero-initialised, so any byte not covered by the three fields stays zero.
    Record_Bytes bytes{};
    Put_Le32(bytes, Record_Offset::Start, record.Start);
    Put_Le32(bytes, Record_Offset::End, record.End);
    Put_Le32(bytes, Record_Offset::Sum, record.Sum);
    return bytes;
}

Firmware_Record Record_Of(std::span<const std::uint8_t> bytes)
{
    // The span must hold at least 12 bytes, because Get_Le32 indexes without checking.
    return {Get_Le32(bytes, Record_Offset::Start), Get_Le32(bytes, Record_Offset::End),
            Get_Le32(bytes, Record_Offset::Sum)};
}

std::string Record_Text(const Firmware_Record& record)
{
    // The formatted text is 48 characters for any 32-bit values, well within 80.
    char text[80];
    std::snprintf(text, sizeof text, "start 0x%08X, end 0x%08X, sum 0x%08X", record.Start, record.End, record.Sum);
    return text;
}

const Can_Bit_Rate* Bit_Rate_Of_Index(int index)
{
    for (const Can_Bit_Rate& r : Can_Bit_Rates)
        if (r.Index == index) return &r;
    return nullptr;
}

std::uint32_t Adapter_Rate_Of(int index)
{
    const Can_Bit_Rate* r = Bit_Rate_Of_Index(index);
    // Search_Index 0, or any index that is not in the table, gives 250000.
    return r ? r->Adapter_Rate : Default_Adapter_Rate;
}

std::string BitRateName(int index)
{
    const Can_Bit_Rate* r = Bit_Rate_Of_Index(index);
    return r ? r->Name : "";
}

bool Is_Adapter_Rate(std::uint32_t rate)
{
    // 5000 and 10000 are not adapter rates, because their rows carry 250000.
    return std::any_of(std::begin(Can_Bit_Rates), std::end(Can_Bit_Rates),
                       [&](const Can_Bit_Rate& r) { return r.Adapter_Rate == rate; });
}

const std::vector<std::string>& Project_Rate_Items()
{
    // Built once, on the first call. A rate's position equals Index - 1 because the table runs
    // from Index 1 in order.
    static const std::vector<std::string> items = [] {
        std::vector<std::string> v;
        for (const Can_Bit_Rate& r : Can_Bit_Rates) v.push_back(std::to_string(r.Rate));
        return v;
    }();
    return items;
}

int Project_Rate_Item(std::uint32_t rate)
{
    for (std::size_t i = 0; i < std::size(Can_Bit_Rates); ++i)
        if (Can_Bit_Rates[i].Rate == rate) return static_cast<int>(i);
    return -1;
}

std::uint32_t CAN_Bitrate_Of(std::int32_t CAN_Baud)
{
    for (const Can_Bit_Rate& r : Can_Bit_Rates)
        if (r.CAN_Baud >= 0 && r.CAN_Baud == CAN_Baud) return r.Rate;
    return 1000000;
}

int CAN_Baud_Of(std::uint32_t rate)
{
    for (const Can_Bit_Rate& r : Can_Bit_Rates)
        if (r.Rate == rate) return r.CAN_Baud;
    return -1;
}

std::uint32_t Ser_Baudrate_Of(std::int32_t Baudrate)
{
    // For example, code 3 gives 9600, and so does a code of 8 or -1.
    if (Baudrate >= 0 && Baudrate < static_cast<std::int32_t>(std::size(Modbus_Baud_Rates)))
        return Modbus_Baud_Rates[Baudrate];
    return 9600;
}

int Baudrate_Code_Of(std::uint32_t rate)
{
    const auto found = std::find(std::begin(Modbus_Baud_Rates), std::end(Modbus_Baud_Rates), rate);
    // For example, 19200 gives 4.
    return found == std::end(Modbus_Baud_Rates) ? -1 : static_cast<int>(found - std::begin(Modbus_Baud_Rates));
}
