/*
 * Decodes a parameter image and a request image into lists of Image_Field. Each field has a name,
 * the window's label and catalogue entry, a value as shown, and a key that the diff compares.
 * Field makes the key equal to the value. Data_Field and Reserved_Field replace the key with every
 * byte, so differences the shown text leaves out still count. Hidden marks fields no window shows,
 * and Row_Summary skips them while they hold the usual value. Both sides are decoded by the same
 * functions, so their fields line up by index.
 */
#include "Image_Fields.h"

#include "Image_Checks.h"
#include "Image_Records.h"
#include "Parameter_Lists.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace {

std::string Hex(std::uint32_t value, const char* format = "0x%X")
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The key starts as the value; the callers that show less than they compare overwrite it
// afterwards.
Image_Field Field(const char* name, const char* label, int entry, std::string value)
{
    Image_Field f;
    f.name = name;
    f.label = label;
    f.label_entry = entry;
    f.value = std::move(value);
    f.key = f.value;
    return f;
}

// A field no window shows: left out of a row's summary while it holds the compiler's zeros.
Image_Field Hidden(const char* name, const char* label, std::string value, bool usual)
{
    Image_Field f = Field(name, label, 0, std::move(value));
    // `usual` is the ordinary value (the compiler's zeros, a correct checksum); only an unusual
    // value appears in a row summary.
    f.shown = !usual;
    return f;
}

std::string Item_Or_Number(std::span<const char* const> items, std::uint32_t code)
{
    // A code past the end of the item list shows as its number, so an out-of-range byte still
    // reads distinctly.
    return code < items.size() ? std::string(items[code]) : std::to_string(code);
}

// The heartbeat data as the window's tokens: the bytes up to the count, and on to the last
// byte that is not zero, so that two different sets of bytes never read the same.
std::string HB_Data_Text(const Param_Set& p)
{
    // The min keeps a count above the array size inside the array. With HB_NByte 2 and bytes 11 22
    // 00 05 followed by zeros, shown grows to 4 and the text is "11 22 00 05".
    std::size_t shown = std::min<std::size_t>(p.HB_NByte, p.HB_Data.size());
    for (std::size_t i = shown; i < p.HB_Data.size(); ++i)
        if (p.HB_Data[i] != 0) shown = i + 1;
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) text += (i ? " " : "") + Hex(p.HB_Data[i], "%02X");
    return text;
}

// The shown tokens depend on the byte count, a field of its own: the key is the eight bytes.
Image_Field Data_Field(const Param_Set& p)
{
    Image_Field f = Field("CAN_Data_HB", "HB Data Message (HEX)", 412, HB_Data_Text(p));
    f.key.clear();
    // The key is every byte as two hex digits, joined without blanks, whatever the count says.
    for (const std::uint8_t b : p.HB_Data) f.key += Hex(b, "%02X");
    return f;
}

// Reserved bytes: the first few for people, all of them in the key.
Image_Field Reserved_Field(const std::vector<std::pair<std::size_t, std::uint8_t>>& nonzero)
{
    constexpr std::size_t Shown = 8;
    std::string value, key;
    for (std::size_t i = 0; i < nonzero.size(); ++i) {
        const std::string item = "byte " + std::to_string(nonzero[i].first) + " = " + Hex(nonzero[i].second, "0x%02X");
        key += (i ? ", " : "") + item;
        // Only the first 8 items reach the value, but the key lists all of them, so a change in
        // the ninth nonzero byte still differs.
        if (i < Shown) value += (i ? ", " : "") + item;
    }
    if (nonzero.size() > Shown) value += ", ... (" + std::to_string(nonzero.size()) + " bytes not 0)";
    // No nonzero byte gives "all 0" as both value and key and keeps the field out of summaries;
    // any nonzero byte makes it appear.
    Image_Field f = Hidden("Reserved", "Reserved bytes", nonzero.empty() ? "all 0" : value, nonzero.empty());
    f.key = nonzero.empty() ? f.value : key;
    return f;
}

const Request_Column& Read_Column(int column)
{
    // Write records use this to find the cycle-time and error-count positions, which only the read
    // table lists.
    return Request_Columns(Request_Kind::Read)[static_cast<std::size_t>(column - 1)];
}

// A read's function is its type; a write's says coil or register, and single or multiple,
// which follows from the quantity: the type shows the first, the quantity the second where it
// does not follow (a quantity cut to 16 bits, 65537 giving a multiple write of 1).
std::string Type_Text(Request_Kind kind, const TPollRec& rec)
{
    const std::optional<int> code = Type_Code_Of_Function(kind, rec.Func);
    // A function byte with no type code in this kind shows as its number, such as "function 7".
    if (!code) return "function " + std::to_string(rec.Func);
    return kind == Request_Kind::Read ? Read_Type_Items[static_cast<std::size_t>(*code)]
                                      : Write_Type_Items[static_cast<std::size_t>(*code)];
}

std::string Quantity_Text(Request_Kind kind, const TPollRec& rec)
{
    std::string text = std::to_string(rec.Quantity);
    const std::optional<int> code = Type_Code_Of_Function(kind, rec.Func);
    // Only for writes: if the function that the type and quantity would give differs from the
    // stored one, a stored 15 or 16 is named a multiple write and any other function a single
    // write.
    if (kind == Request_Kind::Write && code && Function_Code(kind, *code, rec.Quantity) != rec.Func)
        text += rec.Func == 15 || rec.Func == 16 ? " (multiple write)" : " (single write)";
    return text;
}

} // namespace

Image_Area Area_Of(Request_Kind kind)
{
    return kind == Request_Kind::Read ? Image_Area::Read_Requests : Image_Area::Write_Requests;
}

std::vector<Image_Field> Parameter_Fields(std::span<const std::uint8_t> pg)
{
    const Param_Set p = Read_Param_Set(pg);
    // COB_29_Bit in the stored id selects the extended CAN type item and is masked out of the
    // shown id.
    const bool extended = (p.HB_Cob & COB_29_Bit) != 0;
    std::string rate = std::to_string(p.CAN_Bitrate);
    // The bitrate is stored twice; when the copies differ both appear, so a change to either copy
    // is a difference.
    if (p.CAN_Bitrate_2 != p.CAN_Bitrate) rate += ", second copy " + std::to_string(p.CAN_Bitrate_2);

    // This order is the comparison and display order; Compare_Fields pairs the two sides' lists by
    // it.
    std::vector<Image_Field> fields = {
        Field("CAN_Baud", "Baudrate", 405, rate),
        Field("CAN_EN_HB", "Enable HeartBeat", 407, Heartbeat_On(pg) ? "on" : "off"),
        Field("CAN_COB_Time", "HB Time (ms)", 408, std::to_string(p.HB_Time)),
        Field("CAN_COB_HB", "HB CobID", 409, Hex(p.HB_Cob & ~COB_29_Bit)),
        Field("CAN_COB_Type_HB", "HB CAN Type", 410, CAN_HB_Type_Items[extended ? 1 : 0]),
        Field("CAN_NB_HB", "HB Number Bytes", 411, std::to_string(p.HB_NByte)),
        Data_Field(p),
        Field("Baudrate", "Baudrate", 415, std::to_string(p.Ser_Baudrate)),
        Field("Parita", "Parity", 416, Item_Or_Number(Modbus_Parity_Items, p.Parity)),
        Field("Time_Out", "TimeOut (ms)", 417, std::to_string(p.Time_Out)),
        Field("Delay_Cyclic", "Cyclic Delay (ms)", 418, std::to_string(p.Delay_Cyclic)),
        Field("N_Polls", "Request count", 0, std::to_string(p.N_Polls)),
    };
    std::vector<std::pair<std::size_t, std::uint8_t>> reserved;
    for (const std::size_t at : Nonzero_Reserved_Bytes(pg)) reserved.emplace_back(at, pg[at]);
    fields.push_back(Reserved_Field(reserved));
    const std::uint32_t stored = Stored_Checksum(pg), sum = Parameter_Image_Sum(pg);
    // The checksum field is hidden while correct; a wrong one shows both numbers in decimal.
    fields.push_back(Hidden("Checksum", "Checksum",
                            stored == sum ? "correct"
                                          : "wrong: stored " + std::to_string(stored) + ", sum of the bytes " + std::to_string(sum),
                            stored == sum));
    return fields;
}

std::vector<Image_Field> Record_Fields(Request_Kind kind, std::span<const std::uint8_t> record)
{
    const TPollRec rec = Read_Poll(record);
    std::vector<Image_Field> fields;
    // Columns with neither special decoding nor a width are skipped, so a row's fields are the
    // image-backed columns in catalogue order.
    for (const Request_Column& column : Request_Columns(kind)) {
        std::string value;
        if (column.column == Request_Col::COB) value = Hex(rec.COB & ~COB_29_Bit);
        else if (column.column == Request_Col::CAN_Type) value = CAN_Type_Items[(rec.COB & COB_29_Bit) ? 1 : 0];
        else if (column.column == Request_Col::Type) value = Type_Text(kind, rec);
        else if (column.column == Request_Col::Quantity) value = Quantity_Text(kind, rec);
        else if (column.field.width != 0) value = std::to_string(Get_Field(record, column.field));
        else continue;   // the mnemonic: not in the image
        fields.push_back(Field(column.attribute, column.header, column.header_entry, value));
    }
    // A write request has no cycle time or error count, and the compiler stores zeros there.
    if (kind == Request_Kind::Write)
        for (const int column : {Request_Col::Read_CycTime, Request_Col::Read_Max_Error}) {
            // Each value stays out of summaries while zero but is still compared, so bytes written
            // there show up as differences.
            const std::uint32_t value = Get_Field(record, Read_Column(column).field);
            fields.push_back(Hidden(Read_Column(column).attribute, Read_Column(column).header, std::to_string(value), value == 0));
        }
    std::vector<std::pair<std::size_t, std::uint8_t>> reserved;
    // The reserved offsets are positions within the record: the start of Reserved_1 or Reserved_2
    // plus the index.
    for (std::size_t i = 0; i < rec.Reserved_1.size(); ++i)
        if (rec.Reserved_1[i]) reserved.emplace_back(Request_Offset::Reserved_1 + i, rec.Reserved_1[i]);
    for (std::size_t i = 0; i < rec.Reserved_2.size(); ++i)
        if (rec.Reserved_2[i]) reserved.emplace_back(Request_Offset::Reserved_2 + i, rec.Reserved_2[i]);
    fields.push_back(Reserved_Field(reserved));
    return fields;
}

Decoded_Requests Request_Fields(std::span<const std::uint8_t> polls)
{
    if (polls.size() % Request_Record_Bytes != 0)
        throw std::invalid_argument("A request image of " + std::to_string(polls.size()) +
                                    " bytes, which is not whole records of " + std::to_string(Request_Record_Bytes));
    Decoded_Requests rows;
    for (std::size_t at = 0; at < polls.size(); at += Request_Record_Bytes) {
        const std::span<const std::uint8_t> record = polls.subspan(at, Request_Record_Bytes);
        // The function byte picks the kind; reads and writes go to separate tables in image order,
        // so row numbers count within each kind.
        const Request_Kind kind = Request_Kind_Of_Function(record[Request_Offset::Func]);
        (kind == Request_Kind::Read ? rows.read : rows.write).push_back(Record_Fields(kind, record));
    }
    return rows;
}

std::string Row_Summary(const std::vector<Image_Field>& row)
{
    std::string text;
    // Shown fields are joined as name=value with ", " between them; hidden ones are left out.
    for (const Image_Field& f : row)
        if (f.shown) text += (text.empty() ? "" : ", ") + std::string(f.name) + "=" + f.value;
    return text;
}
