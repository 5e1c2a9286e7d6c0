#include "USavebincc.h"

#include "Atomic_File.h"
#include "HB_Data.h"
#include "Image_Checks.h"
#include "Path_Text.h"
#include "Request_File.h"
#include "Text_To_Int.h"
#include "Xml_File.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

static_assert(PG_Image_Size == Parameter_Image_Bytes && Poll_Record_Size == Request_Record_Bytes &&
                  static_cast<std::size_t>(Max_Polls) == Max_Request_Records,
              "the images are built to the layout the device areas are checked against");

namespace {

std::int32_t Int_Attribute(const pugi::xml_node& node, const char* name,
                           const std::filesystem::path& path, int row)
{
    const std::string_view text = Required_Attribute(node, name, path, row);
    if (auto value = Text_To_Int_Strict(text)) return *value;
    Throw_Not_Integer(path, row, name, text);
}

// COB, CycTime and Max_Error are read over 64 bits; the record keeps the low 32.
std::uint32_t Int64_Attribute(const pugi::xml_node& node, const char* name,
                              const std::filesystem::path& path, int row)
{
    const std::string_view text = Required_Attribute(node, name, path, row);
    if (auto value = Text_To_Int64_Strict(text)) return static_cast<std::uint32_t>(*value);
    Throw_Not_Integer(path, row, name, text);
}

class Image_Writer {
public:
    explicit Image_Writer(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

    void Byte(std::uint8_t value)
    {
        buffer_[length_++] = value;
        sum_ += value;
    }
    void U16(std::uint16_t value)
    {
        Byte(static_cast<std::uint8_t>(value));
        Byte(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
    }
    void Zeros(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) Byte(0);
    }
    template <std::size_t N>
    void Bytes(const std::array<std::uint8_t, N>& bytes)
    {
        for (std::uint8_t b : bytes) Byte(b);
    }

    std::size_t Length() const { return length_; }
    std::uint32_t Sum() const { return sum_; }

private:
    std::span<std::uint8_t> buffer_;
    std::size_t length_ = 0;
    std::uint32_t sum_ = 0;
};

std::string_view As_Chars(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

Compile_Files Configuration_Files(const std::filesystem::path& conf_dir)
{
    return {conf_dir / "ParGen.xml", conf_dir / "var.xml", conf_dir / "var2.xml"};
}

std::uint32_t CAN_Bitrate_Of(std::int32_t CAN_Baud)
{
    static constexpr std::uint32_t rates[] = {10000, 20000, 50000, 62500, 100000,
                                              125000, 250000, 500000, 800000};
    if (CAN_Baud >= 0 && CAN_Baud < static_cast<std::int32_t>(std::size(rates))) return rates[CAN_Baud];
    return 1000000;
}

std::uint32_t Ser_Baudrate_Of(std::int32_t Baudrate)
{
    static constexpr std::uint32_t rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (Baudrate >= 0 && Baudrate < static_cast<std::int32_t>(std::size(rates))) return rates[Baudrate];
    return 9600;
}

void Bin_Compiler::Create_Bin(const Compile_Files& files)
{
    built_ = false;
    Init_Param();
    Clear_Polls();
    Load_Request(files.Var_File);
    Load_Setting(files.Var2_File);
    Load_ParGen(files.ParGen_File);
    Make_PG();
    Make_Polls();
    // The images meet the rules the update tool holds every image to before it sends one.
    if (auto problem = Check_Project_Images("bank_PG.bin", PG_Image(), "bank_Polls.bin", Polls_Image()))
        throw std::logic_error(*problem);
    built_ = true;
}

void Bin_Compiler::Init_Param()
{
    params_ = Param_Set{};
}

void Bin_Compiler::Clear_Polls()
{
    polls_.fill(TPollRec{});
}

void Bin_Compiler::Load_Request(const std::filesystem::path& Var_File)
{
    params_.N_Polls = 0;
    Load_Rows(Var_File, false);
}

void Bin_Compiler::Load_Setting(const std::filesystem::path& Var2_File)
{
    Load_Rows(Var2_File, true);
}

void Bin_Compiler::Load_Rows(const std::filesystem::path& file, bool write_requests)
{
    if (!std::filesystem::exists(file)) return;
    pugi::xml_document doc;
    Load_Xml_File(file, doc);
    const std::vector<pugi::xml_node> rows = Request_File_Rows(doc);

    // The device holds 1024 records: refuse before anything is built rather than drop rows.
    if (params_.N_Polls + rows.size() > static_cast<std::size_t>(Max_Polls)) {
        std::string text = "Too many requests: ";
        text += write_requests ? std::to_string(params_.N_Polls) + " read requests and " +
                                     std::to_string(rows.size()) + " write requests in \"" + Text_Of(file) + "\""
                               : std::to_string(rows.size()) + " read requests in \"" + Text_Of(file) + "\"";
        throw std::runtime_error(text + "; the device holds at most " + std::to_string(Max_Polls));
    }

    int row = 0;
    for (const pugi::xml_node& node : rows) {
        ++row;
        TPollRec& rec = polls_[params_.N_Polls];
        rec.COB = Int64_Attribute(node, "COB", file, row);
        if (Int_Attribute(node, "CAN_Type", file, row) == 1) rec.COB |= COB_29_Bit;
        rec.ID_Modbus = static_cast<std::uint8_t>(Int_Attribute(node, "ID_Modbus", file, row));
        rec.Address_Word = static_cast<std::uint16_t>(Int_Attribute(node, "Address_Word", file, row));
        if (!write_requests) {
            const std::int32_t type = Int_Attribute(node, "Type", file, row);
            rec.Func = type >= 0 && type <= 3 ? static_cast<std::uint8_t>(type + 1) : 0;
            rec.Quantity = static_cast<std::uint16_t>(Int_Attribute(node, "Quantity", file, row));
            rec.CycTime = Int64_Attribute(node, "CycTime", file, row);
            // Older files have no Max_Error; it counts as 0.
            const pugi::xml_attribute max_error = node.attribute("Max_Error");
            const std::optional<std::int64_t> value =
                max_error ? Text_To_Int64_Strict(max_error.value()) : std::nullopt;
            rec.Max_Error = value ? static_cast<std::uint32_t>(*value) : 0;
        } else {
            const std::int32_t quantity = Int_Attribute(node, "Quantity", file, row);
            rec.Quantity = static_cast<std::uint16_t>(quantity);
            const std::int32_t type = Int_Attribute(node, "Type", file, row);
            if (type == 0) rec.Func = quantity == 1 ? 5 : 15;
            else rec.Func = quantity == 1 ? 6 : 16;
        }
        ++params_.N_Polls;
    }
}

void Bin_Compiler::Load_ParGen(const std::filesystem::path& ParGen_File)
{
    if (!std::filesystem::exists(ParGen_File)) return;
    pugi::xml_document doc;
    Load_Xml_File(ParGen_File, doc);
    const pugi::xml_node root = doc.document_element();

    auto element = [&](const char* name) -> std::optional<std::string_view> {
        const pugi::xml_node node = root.child(name);
        if (!node) return std::nullopt;
        return std::string_view(node.text().get());
    };
    auto int_of = [&](const char* name, std::int32_t fallback) {
        const auto text = element(name);
        return text ? Text_To_Int(*text, fallback) : fallback;
    };

    params_.CAN_Bitrate = CAN_Bitrate_Of(int_of("CAN_Baud", 9));
    params_.CAN_Bitrate_2 = params_.CAN_Bitrate;
    if (int_of("CAN_EN_HB", 0) == 1) {
        std::uint32_t cob = static_cast<std::uint32_t>(int_of("CAN_COB_HB", 0));
        if (element("CAN_COB_Type_HB") && int_of("CAN_COB_Type_HB", 0) == 1) cob |= COB_29_Bit;
        params_.HB_Cob = cob;
        const std::int32_t count = int_of("CAN_NB_HB", 0);
        params_.HB_NByte = static_cast<std::uint32_t>(count);
        params_.HB_Time = static_cast<std::uint32_t>(int_of("CAN_COB_Time", 1000));
        if (const auto data = element("CAN_Data_HB")) Read_Data_HB(count, *data);
    }
    params_.Ser_Baudrate = Ser_Baudrate_Of(int_of("Baudrate", 3));
    params_.Parity = static_cast<std::uint32_t>(int_of("Parita", 0));
    params_.Time_Out = static_cast<std::uint32_t>(int_of("Time_Out", 1000));
    params_.Delay_Cyclic = static_cast<std::uint32_t>(int_of("Delay_Cyclic", 100));
}

bool Bin_Compiler::Read_Data_HB(std::int32_t count, std::string_view text)
{
    const std::vector<std::string_view> tokens = Split_HB_Tokens(text);
    if (tokens.empty()) return false;
    if (count < 0 || tokens.size() != static_cast<std::size_t>(count)) return false;
    // HB_Data has room for 8 bytes: a larger count is refused as a whole.
    if (tokens.size() > params_.HB_Data.size()) return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto byte = HB_Token_Byte(tokens[i]);
        if (!byte) return false;
        params_.HB_Data[i] = *byte;
    }
    return true;
}

void Bin_Compiler::Make_PG()
{
    Image_Writer out(pg_image_);
    const Param_Set& p = params_;
    out.U32(p.CAN_Bitrate);
    out.U32(p.CAN_Bitrate_2);
    out.U32(p.Ser_Baudrate);
    out.U32(p.Parity);
    out.Zeros(12);                 // offsets 16..27
    out.U32(p.Time_Out);
    out.U32(p.Delay_Cyclic);
    out.U32(p.N_Polls);
    out.Zeros(12);                 // offsets 40..51
    out.U32(p.HB_Cob);
    out.Bytes(p.HB_Data);
    out.U32(p.HB_NByte);
    out.U32(p.HB_Time);
    out.Zeros(PG_Image_Size - 4 - out.Length());   // offsets 72..2043
    const std::uint32_t checksum = out.Sum();
    out.U32(checksum);
    pg_length_ = out.Length();
}

void Bin_Compiler::Make_Polls()
{
    Image_Writer out(polls_image_);
    for (std::uint32_t i = 0; i < params_.N_Polls; ++i) {
        const TPollRec& rec = polls_[i];
        out.U32(rec.COB);
        out.U32(rec.CycTime);
        out.Byte(rec.ID_Modbus);
        out.Byte(rec.Func);
        out.U16(rec.Address_Word);
        out.U16(rec.Quantity);
        out.Bytes(rec.Reserved_1);
        out.U32(rec.Max_Error);
        out.Bytes(rec.Reserved_2);
    }
    polls_length_ = out.Length();
}

void Bin_Compiler::Save_Bin(const std::filesystem::path& conf_dir) const
{
    if (!built_) throw std::logic_error("Save_Bin without a completed Create_Bin");
    const std::filesystem::path bin = conf_dir / "bin";
    std::error_code ec;
    if (!std::filesystem::is_directory(bin)) {
        std::filesystem::create_directory(bin, ec);
        if (ec) throw std::runtime_error("Cannot create folder \"" + Text_Of(bin) + "\": " + ec.message());
    }
    Refuse_Read_Only(bin / "bank_PG.bin");
    Refuse_Read_Only(bin / "bank_Polls.bin");
    Atomic_File pg(bin / "bank_PG.bin");
    Atomic_File polls(bin / "bank_Polls.bin");
    pg.Write(As_Chars(PG_Image()));
    polls.Write(As_Chars(Polls_Image()));
    pg.Commit();
    polls.Commit();
}

void Compile_Configuration(const std::filesystem::path& conf_dir)
{
    const auto compiler = std::make_unique<Bin_Compiler>();
    compiler->Create_Bin(Configuration_Files(conf_dir));
    compiler->Save_Bin(conf_dir);
}

std::optional<std::string> Compile_Before_Update(const std::filesystem::path& conf_dir)
{
    try {
        Compile_Configuration(conf_dir);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}
