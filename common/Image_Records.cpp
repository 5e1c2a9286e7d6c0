/*
 * Reads the two device images from raw bytes into typed records and reports their reserved bytes.
 * Each reader first requires the exact image or record size, so later fixed offsets from
 * Parameter_Offset and Request_Offset never run past the end. Reserved parameter bytes are the
 * gaps that no named field covers, plus the area after the fields up to the checksum.
 */
#include "Image_Records.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

void Require_Size(std::span<const std::uint8_t> bytes, std::size_t size, const char* what)
{
    if (bytes.size() != size)
        throw std::invalid_argument(std::string(what) + " of " + std::to_string(bytes.size()) + " bytes instead of " +
                                    std::to_string(size));
}

bool All_Zero(std::span<const std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

Param_Set Read_Param_Set(std::span<const std::uint8_t> pg)
{
    Require_Size(pg, Parameter_Image_Bytes, "A parameter image");
    namespace At = Parameter_Offset;
    Param_Set p;
    p.CAN_Bitrate = Get_Le32(pg, At::CAN_Bitrate);
    p.CAN_Bitrate_2 = Get_Le32(pg, At::CAN_Bitrate_2);
    p.Ser_Baudrate = Get_Le32(pg, At::Ser_Baudrate);
    p.Parity = Get_Le32(pg, At::Parity);
    p.Time_Out = Get_Le32(pg, At::Time_Out);
    p.Delay_Cyclic = Get_Le32(pg, At::Delay_Cyclic);
    p.N_Polls = Get_Le32(pg, At::Request_Count);
    p.HB_Cob = Get_Le32(pg, At::HB_Cob);
    std::copy_n(pg.begin() + At::HB_Data, p.HB_Data.size(), p.HB_Data.begin());
    p.HB_NByte = Get_Le32(pg, At::HB_NByte);
    p.HB_Time = Get_Le32(pg, At::HB_Time);
    return p;
}

TPollRec Read_Poll(std::span<const std::uint8_t> in)
{
    Require_Size(in, Request_Record_Bytes, "A request record");
    namespace At = Request_Offset;
    TPollRec rec;
    rec.COB = Get_Le32(in, At::COB);
    rec.CycTime = Get_Le32(in, At::CycTime);
    // ID_Modbus and Func are single bytes and are taken as they are, with no byte order involved.
    rec.ID_Modbus = in[At::ID_Modbus];
    rec.Func = in[At::Func];
    rec.Address_Word = Get_Le16(in, At::Address_Word);
    rec.Quantity = Get_Le16(in, At::Quantity);
    std::copy_n(in.begin() + At::Reserved_1, rec.Reserved_1.size(), rec.Reserved_1.begin());
    rec.Max_Error = Get_Le32(in, At::Max_Error);
    std::copy_n(in.begin() + At::Reserved_2, rec.Reserved_2.size(), rec.Reserved_2.begin());
    return rec;
}

bool Is_Reserved_Parameter_Byte(std::size_t offset)
{
    namespace At = Parameter_Offset;
    // Parity and Request_Count take 4 bytes each, so each gap starts 4 bytes after them and stops
    // before the next field. For example, Parity + 4 counts as reserved, but Time_Out itself does
    // not.
    return (offset >= At::Parity + 4 && offset < At::Time_Out) ||
           (offset >= At::Request_Count + 4 && offset < At::HB_Cob) ||
           (offset >= At::Fields_End && offset < At::Checksum);
}

std::vector<std::size_t> Nonzero_Reserved_Bytes(std::span<const std::uint8_t> pg)
{
    Require_Size(pg, Parameter_Image_Bytes, "A parameter image");
    std::vector<std::size_t> offsets;
    // The loop stops before Checksum, so checksum bytes are never reported, and the offsets come
    // out in ascending order.
    for (std::size_t i = 0; i < Parameter_Offset::Checksum; ++i)
        if (pg[i] != 0 && Is_Reserved_Parameter_Byte(i)) offsets.push_back(i);
    return offsets;
}

bool Reserved_Bytes_Zero(const TPollRec& record)
{
    return All_Zero(record.Reserved_1) && All_Zero(record.Reserved_2);
}

bool Heartbeat_On(std::span<const std::uint8_t> pg)
{
    Require_Size(pg, Parameter_Image_Bytes, "A parameter image");
    // The span runs from HB_Cob to Fields_End. Any non-zero byte there means on, so a zero COB-ID
    // with non-zero data still counts.
    return !All_Zero(pg.subspan(Parameter_Offset::HB_Cob, Parameter_Offset::Fields_End - Parameter_Offset::HB_Cob));
}
