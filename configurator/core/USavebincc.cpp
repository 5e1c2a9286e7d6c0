#include "USavebincc.h"

#include "Atomic_File.h"
#include "HB_Data.h"
#include "Image_Checks.h"
#include "Path_Text.h"
#include "Request_File.h"
#include "Text_To_Int.h"
#include "Xml_File.h"

#include <algorithm>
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

std::string_view As_Chars(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

Compile_Files Configuration_Files(const std::filesystem::path& conf_dir)
{
    return {conf_dir / "ParGen.xml", conf_dir / "var.xml", conf_dir / "var2.xml"};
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
    namespace At = Parameter_Offset;
    const std::span<std::uint8_t> out(pg_image_);
    const Param_Set& p = params_;
    pg_image_.fill(0);
    Put_Le32(out, At::CAN_Bitrate, p.CAN_Bitrate);
    Put_Le32(out, At::CAN_Bitrate_2, p.CAN_Bitrate_2);
    Put_Le32(out, At::Ser_Baudrate, p.Ser_Baudrate);
    Put_Le32(out, At::Parity, p.Parity);
    Put_Le32(out, At::Time_Out, p.Time_Out);
    Put_Le32(out, At::Delay_Cyclic, p.Delay_Cyclic);
    Put_Le32(out, At::Request_Count, p.N_Polls);
    Put_Le32(out, At::HB_Cob, p.HB_Cob);
    std::copy(p.HB_Data.begin(), p.HB_Data.end(), out.begin() + At::HB_Data);
    Put_Le32(out, At::HB_NByte, p.HB_NByte);
    Put_Le32(out, At::HB_Time, p.HB_Time);
    Put_Le32(out, At::Checksum, Byte_Sum(out.first(At::Checksum)));
    pg_length_ = PG_Image_Size;
}

void Bin_Compiler::Make_Polls()
{
    namespace At = Request_Offset;
    polls_image_.fill(0);
    for (std::uint32_t i = 0; i < params_.N_Polls; ++i) {
        const TPollRec& rec = polls_[i];
        const std::span<std::uint8_t> out = std::span(polls_image_).subspan(i * Poll_Record_Size, Poll_Record_Size);
        Put_Le32(out, At::COB, rec.COB);
        Put_Le32(out, At::CycTime, rec.CycTime);
        out[At::ID_Modbus] = rec.ID_Modbus;
        out[At::Func] = rec.Func;
        Put_Le16(out, At::Address_Word, rec.Address_Word);
        Put_Le16(out, At::Quantity, rec.Quantity);
        std::copy(rec.Reserved_1.begin(), rec.Reserved_1.end(), out.begin() + At::Reserved_1);
        Put_Le32(out, At::Max_Error, rec.Max_Error);
        std::copy(rec.Reserved_2.begin(), rec.Reserved_2.end(), out.begin() + At::Reserved_2);
    }
    polls_length_ = params_.N_Polls * Poll_Record_Size;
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
