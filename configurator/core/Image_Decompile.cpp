#include "Image_Decompile.h"

#include "Atomic_File.h"
#include "Image_Dump.h"
#include "ParGen_File.h"
#include "Path_Text.h"
#include "Request_File.h"
#include "USavebincc.h"
#include "Xml_File.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace {

constexpr std::uint32_t CAN_Rates[] = {10000, 20000, 50000, 62500, 100000, 125000, 250000, 500000, 800000, 1000000};
constexpr std::uint32_t Serial_Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr std::size_t HB_First = 52, HB_End = 72, HB_Data_At = 56, HB_Data_Size = 8;

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t offset)
{
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t offset)
{
    return static_cast<std::uint16_t>(b[offset] | b[offset + 1] << 8);
}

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

template <std::size_t N>
int Index_Of(const std::uint32_t (&list)[N], std::uint32_t value)
{
    const auto found = std::find(std::begin(list), std::end(list), value);
    return found == std::end(list) ? -1 : static_cast<int>(found - std::begin(list));
}

void Require_Zero(std::span<const std::uint8_t> b, std::size_t from, std::size_t to, std::size_t base,
                  const Refusal& refuse, const std::string& where)
{
    for (std::size_t i = from; i < to; ++i)
        if (b[i] != 0)
            refuse.Not_Compiled(where + "offset " + std::to_string(base + i) + " holds " + Hex(b[i], "0x%02X") +
                                " where the compiler always writes 0");
}

ParGen_Values Decompile_PG(std::span<const std::uint8_t> b, std::size_t records, const Refusal& refuse)
{
    if (const auto error = PG_Size_Error(b.size())) refuse(*error);
    const std::uint32_t stored = U32(b, PG_Image_Size - 4);
    if (stored != PG_Checksum(b))
        refuse("checksum wrong: stored " + std::to_string(stored) + ", computed " + std::to_string(PG_Checksum(b)));

    ParGen_Values v;
    v.CAN_Baud = Index_Of(CAN_Rates, U32(b, 0));
    if (v.CAN_Baud < 0) refuse.Not_Compiled("CAN bit rate " + std::to_string(U32(b, 0)) + " is not one of the list");
    if (U32(b, 4) != U32(b, 0))
        refuse.Not_Compiled("the second CAN bit rate " + std::to_string(U32(b, 4)) + " differs from the first");
    v.Baudrate = Index_Of(Serial_Rates, U32(b, 8));
    if (v.Baudrate < 0) refuse.Not_Compiled("Modbus baud rate " + std::to_string(U32(b, 8)) + " is not one of the list");
    v.Parita = static_cast<std::int32_t>(U32(b, 12));
    Require_Zero(b, 16, 28, 0, refuse, "");
    v.Time_Out = Int_Text(U32(b, 28));
    v.Delay_Cyclic = Int_Text(U32(b, 32));
    if (U32(b, 36) != records)
        refuse.Not_Compiled("the request count " + std::to_string(U32(b, 36)) + " differs from the " +
                            std::to_string(records) + " records of the request image");
    Require_Zero(b, 40, 52, 0, refuse, "");
    Require_Zero(b, HB_End, PG_Image_Size - 4, 0, refuse, "");

    // A heartbeat that is all zero is the same image as none: it decompiles as disabled.
    if (std::any_of(b.begin() + HB_First, b.begin() + HB_End, [](std::uint8_t x) { return x != 0; })) {
        v.CAN_EN_HB = true;
        const auto [cob, type] = COB_Texts(U32(b, 52));
        v.CAN_COB_HB = cob;
        v.CAN_COB_Type_HB = type == "1" ? 1 : 0;
        const std::uint32_t count = U32(b, 64);
        v.CAN_NB_HB = Int_Text(count);
        v.CAN_COB_Time = Int_Text(U32(b, 68));
        // The compiler stores data only for a count of 1 to 8 matched by as many tokens.
        const std::size_t stored_bytes = count >= 1 && count <= HB_Data_Size ? count : 0;
        Require_Zero(b, HB_Data_At + stored_bytes, HB_Data_At + HB_Data_Size, 0, refuse,
                     "heartbeat data beyond its byte count " + std::to_string(count) + ": ");
        v.CAN_Data_HB.clear();
        for (std::size_t i = 0; i < stored_bytes; ++i)
            v.CAN_Data_HB += (i ? " " : "") + Hex(b[HB_Data_At + i], "%02X");
    }
    return v;
}

struct Decompiled_Rows {
    std::vector<std::vector<std::string>> read, write;
};

bool Is_Write_Function(int func)
{
    return func == 5 || func == 6 || func == 15 || func == 16;
}

Decompiled_Rows Decompile_Polls(std::span<const std::uint8_t> b, const Refusal& refuse)
{
    if (const auto error = Polls_Size_Error(b.size())) refuse(*error);
    Decompiled_Rows rows;
    for (std::size_t i = 0; i * Poll_Record_Size < b.size(); ++i) {
        const std::span<const std::uint8_t> rec = b.subspan(i * Poll_Record_Size, Poll_Record_Size);
        const std::string where = "record " + std::to_string(i) + ", ";
        const std::size_t base = i * Poll_Record_Size;
        Require_Zero(rec, 14, 24, base, refuse, where);
        Require_Zero(rec, 28, 32, base, refuse, where);
        const int func = rec[9];
        const auto [cob, can_type] = COB_Texts(U32(rec, 0));
        const std::string id = std::to_string(rec[8]);
        const std::string address = std::to_string(U16(rec, 10));
        const std::uint16_t quantity = U16(rec, 12);

        if (func <= 4) {
            if (!rows.write.empty())
                refuse.Not_Compiled(where + "a read request (function " + std::to_string(func) +
                                    ") follows the write requests, which the compiler puts last");
            // Function 0 comes from a read row whose Type is outside the list; 4 is such a Type.
            const std::string type = std::to_string(func == 0 ? 4 : func - 1);
            rows.read.push_back({cob, can_type, id, address, type, std::to_string(quantity),
                                 std::to_string(U32(rec, 4)), std::to_string(U32(rec, 24)), ""});
        } else if (Is_Write_Function(func)) {
            if (U32(rec, 4) != 0 || U32(rec, 24) != 0)
                refuse.Not_Compiled(where + "a write request with a cycle time or a maximum error count");
            const bool single = func == 5 || func == 6;
            if (single && quantity != 1)
                refuse.Not_Compiled(where + "function " + std::to_string(func) + " with a quantity of " +
                                    std::to_string(quantity) + " (the compiler writes it only for 1)");
            // The function is chosen on the quantity as written, the record keeps its low 16
            // bits: 65537 is the quantity text that gives a multiple write of quantity 1.
            const std::string quantity_text = !single && quantity == 1 ? "65537" : std::to_string(quantity);
            const std::string type = func == 5 || func == 15 ? "0" : "1";
            rows.write.push_back({cob, can_type, id, address, type, quantity_text, ""});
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
