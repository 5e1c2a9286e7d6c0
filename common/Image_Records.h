#pragma once
// The two device images as typed values: the parameters of bank_PG.bin and the request
// records of bank_Polls.bin, field by field. The configurator's compiler fills them; the dump,
// the decompiler and the images' named fields (Image_Fields.h) read them back from bytes here.
#include "Byte_Layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct TPollRec {
    std::uint32_t COB = 0;           // bit 31 set for a 29-bit identifier
    std::uint32_t CycTime = 0;
    std::uint8_t ID_Modbus = 0;
    std::uint8_t Func = 0;
    std::uint16_t Address_Word = 0;
    std::uint16_t Quantity = 0;
    std::array<std::uint8_t, 10> Reserved_1{};
    std::uint32_t Max_Error = 0;
    std::array<std::uint8_t, 4> Reserved_2{};
};

struct Param_Set {
    // A configuration without ParGen.xml has always compiled to 250000 bit/s, and stored
    // configurations rely on it; the communication window shows "250K" for it.
    std::uint32_t CAN_Bitrate = 250000;
    std::uint32_t CAN_Bitrate_2 = 250000;
    std::uint32_t Ser_Baudrate = 9600;
    std::uint32_t Parity = 0;
    std::uint32_t Time_Out = 1000;
    std::uint32_t Delay_Cyclic = 100;
    std::uint32_t N_Polls = 0;
    std::uint32_t HB_Cob = 0;
    std::array<std::uint8_t, 8> HB_Data{};
    std::uint32_t HB_NByte = 0;
    std::uint32_t HB_Time = 0;
};

// The named fields of a parameter image of Parameter_Image_Bytes bytes (another size throws
// std::invalid_argument); the reserved bytes and the checksum are not among them.
Param_Set Read_Param_Set(std::span<const std::uint8_t> pg);
// One request record of Request_Record_Bytes bytes (another size throws std::invalid_argument).
TPollRec Read_Poll(std::span<const std::uint8_t> record);

// Whether no field of the parameter image names the byte at `offset`: the gaps between the
// fields and everything after them up to the checksum, all zero in a compiled image.
bool Is_Reserved_Parameter_Byte(std::size_t offset);
// The offsets of the reserved bytes of a parameter image that are not zero, in ascending order.
std::vector<std::size_t> Nonzero_Reserved_Bytes(std::span<const std::uint8_t> pg);
// Whether the reserved bytes of a request record are all zero, as the compiler leaves them.
bool Reserved_Bytes_Zero(const TPollRec& record);
// Whether a parameter image's heartbeat (COB-ID, data, byte count, period) holds anything
// but zeros: a heartbeat the compiler turned on, or none.
bool Heartbeat_On(std::span<const std::uint8_t> pg);
