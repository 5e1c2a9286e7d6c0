#pragma once
// The device images as the fields people know: the parameters of bank_PG.bin by the element
// names of ParGen.xml, and each record of bank_Polls.bin as a row of the read or the write
// table by the attribute names of var.xml and var2.xml, each value as the windows show it (a
// bit rate as 250000, a COB-ID in hexadecimal, a type by its list entry). Every byte of an
// image belongs to one field, so two images differ exactly where their fields' keys differ.
//
// A record is a write request when its function code is 5, 6, 15 or 16 and a read request
// otherwise (0 is a read whose type is none of the list; a code the compiler never writes is
// shown as a read's "function N"). Rows count from 1 in each table, in the order of the image.
#include "Request_Columns.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class Image_Area { Parameters, Read_Requests, Write_Requests, Firmware };

Image_Area Area_Of(Request_Kind kind);

struct Image_Field {
    // The element of ParGen.xml or the attribute of var.xml / var2.xml ("CAN_Baud", "COB");
    // what no file holds has a name of its own: N_Polls (the request count), Reserved, Checksum.
    const char* name = "";
    const char* label = "";       // the window's label for it, in English ("Baudrate", "COB-ID")
    int label_entry = 0;          // that label's catalogue entry; 0 where no window shows the field
    std::string value;            // as the windows show it ("250000", "0x181", "Holding Register")
    std::string key;              // what is compared: fields differ exactly when their keys differ
    // False for a field no window shows that holds what the compiler always writes there (zeros,
    // a right checksum): a row's summary leaves it out.
    bool shown = true;
};

// The fields of a parameter image of Parameter_Image_Bytes bytes, in the order of ParGen.xml's
// elements, then N_Polls, Reserved and Checksum. Another size throws std::invalid_argument.
//   CAN_Baud         the bit rate, "250000" ("250000, second copy 125000" when its copy differs)
//   CAN_EN_HB        "on" when any heartbeat byte is not zero, else "off"
//   CAN_COB_Time, CAN_NB_HB, Baudrate, Time_Out, Delay_Cyclic, N_Polls: decimal
//   CAN_COB_HB       "0x701" (without the 29-bit mark); CAN_COB_Type_HB "CAN 2.0A" / "CAN 2.0B"
//   CAN_Data_HB      "05 7F": the bytes up to the byte count (at most 8) and any non-zero byte after
//   Parita           "NONE", "ODD", "EVEN", else the number
//   Reserved         "all 0", else the bytes that are not ("byte 100 = 0x01, ...")
//   Checksum         "right", else "wrong: stored S, sum of the bytes T"
std::vector<Image_Field> Parameter_Fields(std::span<const std::uint8_t> pg);

// The fields of one request record of Request_Record_Bytes bytes as a row of the kind's table:
// the table's columns that the record holds (not the mnemonic), then CycTime and Max_Error for
// a write request, then Reserved. COB "0x181"; CAN_Type and Type by their list entries (a
// read's "function N" when it is none of the list); the other numbers decimal. A write's
// function says coil or register, which is its Type, and single or multiple, which follows
// from its quantity: where it does not, the quantity says so ("1 (multiple write)").
std::vector<Image_Field> Record_Fields(Request_Kind kind, std::span<const std::uint8_t> record);

// The records of a request image (whole records; another size throws std::invalid_argument),
// split into the two tables by function code, each in image order.
struct Decoded_Requests {
    std::vector<std::vector<Image_Field>> read, write;
    const std::vector<std::vector<Image_Field>>& Of(Request_Kind kind) const
    {
        return kind == Request_Kind::Read ? read : write;
    }
};
Decoded_Requests Request_Fields(std::span<const std::uint8_t> polls);

// "COB=0x181, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=1, ...": the row's shown fields.
std::string Row_Summary(const std::vector<Image_Field>& row);
