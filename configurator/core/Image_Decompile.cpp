#include "Image_Decompile.h"

#include "Atomic_File.h"
#include "Image_Checks.h"
#include "Image_Dump.h"
#include "Image_Records.h"
#include "ParGen_File.h"
#include "Path_Text.h"
#include "Request_File.h"
#include "Request_Table.h"
#include "USavebincc.h"
#include "Xml_File.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace {

namespace At = Parameter_Offset;
namespace R = Request_Offset;

std::string Hex(std::uint32_t value, const char* format = "0x%X")
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A text that Text_To_Int reads back as these 32 bits: decimal while it fits the signed
// range, else hexadecimal (which wraps to the same bits).
std::string Int_Text(std::uint32_t value)
{
    return value <= 0x7FFFFFFFu ? std::to_string(value) : Hex(value);
}

// The COB-ID text and CAN type code of a stored COB-ID: bit 31 is the 29-bit mark.
std::pair<std::string, std::string> COB_Texts(std::uint32_t cob)
{
    if (cob & COB_29_Bit) return {Hex(cob & ~COB_29_Bit), "1"};
    return {Hex(cob), "0"};
}

class Refusal {
public:
    explicit Refusal(std::string_view file) : file_(file) {}
    [[noreturn]] void operator()(const std::string& what) const
    {
        throw std::runtime_error("\"" + file_ + "\": " + what);
    }
    [[noreturn]] void Not_Compiled(const std::string& what) const
    {
        (*this)(what + "; no configuration compiles to this image");
    }

private:
    std::string file_;
};

// The first byte of `bytes` that is not zero refuses the image; `first` is the image's offset
// of bytes[0].
void Require_Zero(std::span<const std::uint8_t> bytes, std::size_t first, const Refusal& refuse, const std::string& where)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != 0)
            refuse.Not_Compiled(where + "offset " + std::to_string(first + i) + " holds " + Hex(bytes[i], "0x%02X") +
                                " where the compiler always writes 0");
}

// The reserved bytes of the parameter image from `from` up to `to` must be zero.
void Require_Reserved_Zero(std::span<const std::uint8_t> pg, const std::vector<std::size_t>& nonzero, std::size_t from,
                           std::size_t to, const Refusal& refuse)
{
    for (const std::size_t at : nonzero)
        if (at >= from && at < to) Require_Zero(pg.subspan(at, 1), at, refuse, "");
}

ParGen_Values Decompile_PG(std::span<const std::uint8_t> b, std::size_t records, const Refusal& refuse)
{
    if (const auto error = PG_Size_Error(b.size())) refuse(*error);
    const std::uint32_t stored = Stored_Checksum(b), sum = Parameter_Image_Sum(b);
    if (stored != sum) refuse("checksum wrong: stored " + std::to_string(stored) + ", computed " + std::to_string(sum));

    const Param_Set p = Read_Param_Set(b);
    const std::vector<std::size_t> reserved = Nonzero_Reserved_Bytes(b);
    ParGen_Values v;
    v.CAN_Baud = CAN_Baud_Of(p.CAN_Bitrate);
    if (v.CAN_Baud < 0) refuse.Not_Compiled("CAN bit rate " + std::to_string(p.CAN_Bitrate) + " is not one of the list");
    if (p.CAN_Bitrate_2 != p.CAN_Bitrate)
        refuse.Not_Compiled("the second CAN bit rate " + std::to_string(p.CAN_Bitrate_2) + " differs from the first");
    v.Baudrate = Baudrate_Code_Of(p.Ser_Baudrate);
    if (v.Baudrate < 0) refuse.Not_Compiled("Modbus baud rate " + std::to_string(p.Ser_Baudrate) + " is not one of the list");
    v.Parita = static_cast<std::int32_t>(p.Parity);
    Require_Reserved_Zero(b, reserved, 0, At::Time_Out, refuse);
    v.Time_Out = Int_Text(p.Time_Out);
    v.Delay_Cyclic = Int_Text(p.Delay_Cyclic);
    if (p.N_Polls != records)
        refuse.Not_Compiled("the request count " + std::to_string(p.N_Polls) + " differs from the " +
                            std::to_string(records) + " records of the request image");
    Require_Reserved_Zero(b, reserved, At::Time_Out, At::Checksum, refuse);

    // A heartbeat that is all zero is the same image as none: it decompiles as disabled.
    if (Heartbeat_On(b)) {
        v.CAN_EN_HB = true;
        const auto [cob, type] = COB_Texts(p.HB_Cob);
        v.CAN_COB_HB = cob;
        v.CAN_COB_Type_HB = type == "1" ? 1 : 0;
        v.CAN_NB_HB = Int_Text(p.HB_NByte);
        v.CAN_COB_Time = Int_Text(p.HB_Time);
        // The compiler stores data only for a count of 1 to 8 matched by as many tokens.
        const std::size_t stored_bytes = p.HB_NByte >= 1 && p.HB_NByte <= HB_Data_Bytes ? p.HB_NByte : 0;
        Require_Zero(std::span(p.HB_Data).subspan(stored_bytes), At::HB_Data + stored_bytes, refuse,
                     "heartbeat data beyond its byte count " + std::to_string(p.HB_NByte) + ": ");
        v.CAN_Data_HB.clear();
        for (std::size_t i = 0; i < stored_bytes; ++i) v.CAN_Data_HB += (i ? " " : "") + Hex(p.HB_Data[i], "%02X");
    }
    return v;
}

struct Decompiled_Rows {
    std::vector<std::vector<std::string>> read, write;
};

// A row's attribute values from its record: each stored field as the decimal number it holds,
// the COB-ID with its CAN type, nothing for what the record does not keep (the mnemonic). The
// type is the caller's, from the function.
std::vector<std::string> Stored_Values(Request_Kind kind, std::span<const std::uint8_t> rec)
{
    std::vector<std::string> values;
    for (const Request_Column& column : Request_Columns(kind))
        values.push_back(column.field.width != 0 ? std::to_string(Get_Field(rec, column.field)) : "");
    std::tie(values[Request_Col::COB - 1], values[Request_Col::CAN_Type - 1]) = COB_Texts(Read_Poll(rec).COB);
    return values;
}

Decompiled_Rows Decompile_Polls(std::span<const std::uint8_t> b, const Refusal& refuse)
{
    if (const auto error = Polls_Size_Error(b.size())) refuse(*error);
    Decompiled_Rows rows;
    for (std::size_t i = 0; i * Poll_Record_Size < b.size(); ++i) {
        const std::span<const std::uint8_t> bytes = b.subspan(i * Poll_Record_Size, Poll_Record_Size);
        const TPollRec rec = Read_Poll(bytes);
        const std::string where = "record " + std::to_string(i) + ", ";
        const std::size_t base = i * Poll_Record_Size;
        Require_Zero(rec.Reserved_1, base + R::Reserved_1, refuse, where);
        Require_Zero(rec.Reserved_2, base + R::Reserved_2, refuse, where);
        const int func = rec.Func;

        if (func <= 4) {
            if (!rows.write.empty())
                refuse.Not_Compiled(where + "a read request (function " + std::to_string(func) +
                                    ") follows the write requests, which the compiler puts last");
            std::vector<std::string> row = Stored_Values(Request_Kind::Read, bytes);
            // Function 0 comes from a read row whose Type is outside the list; 4 is such a Type.
            row[Request_Col::Type - 1] = std::to_string(Type_Code_Of_Function(Request_Kind::Read, func).value_or(4));
            rows.read.push_back(std::move(row));
        } else if (Is_Write_Function(func)) {
            if (rec.CycTime != 0 || rec.Max_Error != 0)
                refuse.Not_Compiled(where + "a write request with a cycle time or a maximum error count");
            const bool single = func == 5 || func == 6;
            if (single && rec.Quantity != 1)
                refuse.Not_Compiled(where + "function " + std::to_string(func) + " with a quantity of " +
                                    std::to_string(rec.Quantity) + " (the compiler writes it only for 1)");
            std::vector<std::string> row = Stored_Values(Request_Kind::Write, bytes);
            // The function is chosen on the quantity as written, the record keeps its low 16
            // bits: 65537 is the quantity text that gives a multiple write of quantity 1.
            if (!single && rec.Quantity == 1) row[Request_Col::Quantity - 1] = "65537";
            row[Request_Col::Type - 1] = std::to_string(Type_Code_Of_Function(Request_Kind::Write, func).value_or(1));
            rows.write.push_back(std::move(row));
        } else {
            refuse.Not_Compiled(where + "function code " + std::to_string(func) + " is none the compiler writes");
        }
    }
    return rows;
}

std::string Request_File_Bytes(Request_Kind kind, const std::vector<std::vector<std::string>>& rows)
{
    pugi::xml_document doc;
    Request_Document(kind, rows, doc);
    return Xml_Bytes(doc);
}

// A folder under the system's temporary folder, removed with this object.
class Scratch_Folder {
public:
    Scratch_Folder()
    {
        try {
            path_ = Create_Temp_Folder("struttor-decompile-");
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Cannot create a temporary folder: ") + e.what());
        }
    }
    ~Scratch_Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

Decompiled_Configuration Decompile_Images(std::span<const std::uint8_t> pg, std::span<const std::uint8_t> polls,
                                          std::string_view pg_name, std::string_view polls_name)
{
    const Decompiled_Rows rows = Decompile_Polls(polls, Refusal(polls_name));
    const ParGen_Values values = Decompile_PG(pg, polls.size() / Poll_Record_Size, Refusal(pg_name));

    Decompiled_Configuration out;
    pugi::xml_document doc;
    ParGen_Document(values, doc);
    out.ParGen_Xml = Xml_Bytes(doc);
    out.Var_Xml = Request_File_Bytes(Request_Kind::Read, rows.read);
    out.Var2_Xml = Request_File_Bytes(Request_Kind::Write, rows.write);
    out.read_rows = static_cast<int>(rows.read.size());
    out.write_rows = static_cast<int>(rows.write.size());
    return out;
}

std::vector<std::filesystem::path> Decompiled_Files_Present(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> present;
    for (const char* name : Decompiled_File_Names) {
        std::error_code ec;
        if (std::filesystem::symlink_status(dir / name, ec).type() != std::filesystem::file_type::not_found && !ec)
            present.push_back(dir / name);
    }
    return present;
}

void Write_Decompiled(const std::filesystem::path& dir, const Decompiled_Configuration& configuration,
                      std::span<const std::uint8_t> pg, std::span<const std::uint8_t> polls)
{
    const std::string* const bytes[] = {&configuration.ParGen_Xml, &configuration.Var_Xml, &configuration.Var2_Xml};

    // The promise, kept on every run: the files compile to the very images they came from.
    {
        const Scratch_Folder scratch;
        for (std::size_t i = 0; i < std::size(Decompiled_File_Names); ++i)
            Write_File_Atomic(scratch.Path() / Decompiled_File_Names[i], *bytes[i]);
        const auto compiler = std::make_unique<Bin_Compiler>();
        compiler->Create_Bin(Configuration_Files(scratch.Path()));
        if (!Same(compiler->PG_Image(), pg) || !Same(compiler->Polls_Image(), polls))
            throw std::logic_error("The rebuilt configuration does not compile to the same images");
    }

    // Every target is checked before anything is written: a folder or a read-only file in the
    // way of the third file leaves the first two as they were.
    std::vector<std::unique_ptr<Atomic_File>> files;
    for (const char* name : Decompiled_File_Names) {
        Refuse_Read_Only(dir / name);
        files.push_back(std::make_unique<Atomic_File>(dir / name));
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec))
        throw std::runtime_error("Cannot create folder \"" + Text_Of(dir) + "\"" + (ec ? ": " + ec.message() : ""));
    for (std::size_t i = 0; i < files.size(); ++i) files[i]->Write(*bytes[i]);
    for (const auto& file : files) file->Commit();
}
