/*
 * Compiles the three XML configuration files of a folder into two device images: a parameter block
 * and a table of fixed-size request records. Create_Bin resets its state, reads the read requests,
 * then appends the write requests, then the general parameters, builds the parameter image with
 * its count and checksum, and checks both images; only after all of that is built_ set. Save_Bin
 * writes both images under a folder lock through Atomic_File, replacing neither target until both
 * new files are finished. Compile_Configuration and Compile_Before_Update wrap the two calls, the
 * latter turning every error into text.
 */
#include "USavebincc.h"

#include "Atomic_File.h"
#include "Folder_Lock.h"
#include "HB_Data.h"
#include "Image_Checks.h"
#include "Path_Text.h"
#include "Request_File.h"
#include "Request_Table.h"
#include "Temp_Files.h"
#include "Text_To_Int.h"
#include "Xml_File.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// Ties the image sizes and the record count built here to the constants the images are later
// checked against, so a change to either side stops the build.
static_assert(PG_Image_Size == Parameter_Image_Bytes && Poll_Record_Size == Request_Record_Bytes &&
                  static_cast<std::size_t>(Max_Polls) == Max_Request_Records,
              "the images are built to the layout the device areas are checked against");

namespace {

// A column's value as the compiler reads it: a 32-bit field over 64 bits, of which the record
// keeps the low 32; the narrower fields and the list codes as 32-bit integers. An attribute
// the file may leave out reads as its default when it is missing or no integer.
std::int64_t Compiled_Value(const pugi::xml_node& node, const Request_Column& column,
                            const std::filesystem::path& path, int row)
{
    auto read = [&](std::string_view text) -> std::optional<std::int64_t> {
        // Four-byte fields are read over 64 bits so that up to 16 hexadecimal digits are accepted;
        // Put_Field later keeps only the low 32 bits through the cast to uint32_t.
        if (column.field.width == 4) return Text_To_Int64_Strict(text);
        return Text_To_Int_Strict(text);
    };
    // An optional column: an absent or non-integer attribute falls back to the column's default
    // text, and when that text does not parse either, to 0.
    if (column.missing) {
        const pugi::xml_attribute attribute = node.attribute(column.attribute);
        if (const auto value = attribute ? read(attribute.value()) : std::nullopt) return *value;
        return read(column.missing).value_or(0);
    }
    const std::string_view text = Required_Attribute(node, column.attribute, path, row);
    // A required attribute that is present but not an integer goes to Throw_Not_Integer with the
    // file, row and attribute name.
    if (const auto value = read(text)) return *value;
    Throw_Not_Integer(path, row, column.attribute, text);
}

std::string_view As_Chars(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The temporary images of a compile that was killed before it could remove them. Called with
// the folder's lock held: no other compile has temporary images then.
void Remove_Stale_Temporaries(const std::filesystem::path& bin)
{
    std::error_code ec;
    // Any error while listing the folder ends the scan quietly, and stale files then simply stay.
    for (std::filesystem::directory_iterator it(bin, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = Text_Of(it->path().filename());
        for (const std::string image : {"bank_PG.bin.", "bank_Polls.bin."}) {
            // The image's name, six letters or digits, ".tmp~": the names Atomic_File makes.
            const bool temporary = name.size() == image.size() + 11 && name.starts_with(image) && name.ends_with(".tmp~") &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(image.size()),
                            name.begin() + static_cast<std::ptrdiff_t>(image.size() + 6),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
            std::error_code removed;
            // Only regular files are removed, and a failed removal is ignored.
            if (temporary && it->is_regular_file(removed)) std::filesystem::remove(it->path(), removed);
        }
    }
}

} // namespace

Compile_Files Configuration_Files(const std::filesystem::path& conf_dir)
{
    return {conf_dir / "ParGen.xml", conf_dir / "var.xml", conf_dir / "var2.xml"};
}

void Bin_Compiler::Create_Bin(const Compile_Files& files)
{
    // Cleared first so that an exception anywhere below leaves the compiler marked unbuilt, and
    // Save_Bin then refuses to write.
    built_ = false;
    findings_.clear();
    Init_Param();
    Clear_Polls();
    // The order matters: Load_Request resets the record count and fills records from 0,
    // Load_Setting appends the write requests after them, and Make_PG must come after both loads
    // because it stores the final count.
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
    // Zeroing the whole table leaves every record past the last request as zeros.
    polls_image_.fill(0);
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
    // A missing file contributes no rows and is not an error.
    if (!std::filesystem::exists(file)) return;
    pugi::xml_document doc;
    Load_Xml_File(file, doc);
    const std::vector<pugi::xml_node> rows = Request_File_Rows(doc);

    // The device holds 1024 records: refuse before anything is built rather than drop rows.
    if (params_.N_Polls + rows.size() > static_cast<std::size_t>(Max_Polls)) {
        // Checked for each file before any of its records is written: with Max_Polls at 1024, for
        // example, 1000 read requests followed by 30 write requests are refused while the write
        // file loads.
        std::string text = "Too many requests: ";
        text += write_requests ? std::to_string(params_.N_Polls) + " read requests and " +
                                     std::to_string(rows.size()) + " write requests in \"" + Text_Of(file) + "\""
                               : std::to_string(rows.size()) + " read requests in \"" + Text_Of(file) + "\"";
        throw std::runtime_error(text + "; the device holds at most " + std::to_string(Max_Polls));
    }

    const Request_Kind kind = write_requests ? Request_Kind::Write : Request_Kind::Read;
    const std::size_t first_record = params_.N_Polls;
    int row = 0;
    for (const pugi::xml_node& node : rows) {
        ++row;
        const std::span<std::uint8_t> record = Record(params_.N_Polls);
        std::fill(record.begin(), record.end(), std::uint8_t{0});
        // Indexed by column number; columns the compiler skips stay 0, and the COB flag and
        // function-code steps below then see that 0.
        std::array<std::int64_t, Request_Max_Columns + 1> value{};
        for (const Request_Column& column : Request_Columns(kind)) {
            if (!Compiler_Reads(column)) continue;
            std::int64_t& read = value[static_cast<std::size_t>(column.column)];
            read = Compiled_Value(node, column, file, row);
            // Columns of width 0 are not stored in the record; they only feed the derived values
            // below.
            if (column.field.width != 0) Put_Field(record, column.field, static_cast<std::uint32_t>(read));
        }
        // The two values stored by what they mean rather than as they are.
        if (value[Request_Col::CAN_Type] == 1)
            Put_Le32(record, Request_Offset::COB, Get_Le32(record, Request_Offset::COB) | COB_29_Bit);
        // The function code byte is derived from the request kind, the Type column and the
        // Quantity column rather than read from the file.
        record[Request_Offset::Func] = Function_Code(kind, value[Request_Col::Type], value[Request_Col::Quantity]);
        ++params_.N_Polls;
    }
    // Findings are computed over this file's records only: rows.size() records starting at
    // first_record.
    Request_File_Findings(kind, file, rows,
                          std::span<const std::uint8_t>(polls_image_).subspan(first_record * Poll_Record_Size, rows.size() * Poll_Record_Size),
                          findings_);
}

void Bin_Compiler::Load_ParGen(const std::filesystem::path& ParGen_File)
{
    // Without ParGen.xml the parameters keep the defaults of a freshly constructed Param_Set.
    if (!std::filesystem::exists(ParGen_File)) return;
    pugi::xml_document doc;
    Load_Xml_File(ParGen_File, doc);
    const pugi::xml_node root = doc.document_element();

    auto element = [&](const char* name) -> std::optional<std::string_view> {
        const pugi::xml_node node = root.child(name);
        if (!node) return std::nullopt;
        return std::string_view(node.text().get());
    };
    // An absent element, or one whose text is not a number, gives the fallback; with no CAN_Baud
    // element, for instance, 9 goes to CAN_Bitrate_Of.
    auto int_of = [&](const char* name, std::int32_t fallback) {
        const auto text = element(name);
        return text ? Text_To_Int(*text, fallback) : fallback;
    };

    params_.CAN_Bitrate = CAN_Bitrate_Of(int_of("CAN_Baud", 9));
    params_.CAN_Bitrate_2 = params_.CAN_Bitrate;
    // The heartbeat fields are set only when CAN_EN_HB reads exactly 1; otherwise they keep their
    // reset values.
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
    ParGen_Findings(ParGen_File, root, params_, findings_);
}

bool Bin_Compiler::Read_Data_HB(std::int32_t count, std::string_view text)
{
    const std::vector<std::string_view> tokens = Split_HB_Tokens(text);
    if (tokens.empty()) return false;
    // The data must hold exactly `count` tokens; a negative count or a mismatch leaves HB_Data
    // untouched.
    if (count < 0 || tokens.size() != static_cast<std::size_t>(count)) return false;
    // HB_Data has room for 8 bytes: a larger count is refused as a whole.
    if (tokens.size() > params_.HB_Data.size()) return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto byte = HB_Token_Byte(tokens[i]);
        // A bad token stops the loop, but the bytes stored before it stay in HB_Data.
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
    // Zeroed first so that the bytes between fields are 0 and enter the checksum as 0.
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
    // The checksum covers every byte before its own offset, so it has to be written last.
    Put_Le32(out, At::Checksum, Byte_Sum(out.first(At::Checksum)));
    pg_length_ = PG_Image_Size;
}

void Bin_Compiler::Make_Polls()
{
    // The records were written as their rows were read.
    polls_length_ = params_.N_Polls * Poll_Record_Size;
}

std::span<std::uint8_t> Bin_Compiler::Record(std::size_t index)
{
    // There is no bounds check here; Load_Rows keeps the index below Max_Polls before it calls
    // this.
    return std::span(polls_image_).subspan(index * Poll_Record_Size, Poll_Record_Size);
}

TPollRec Bin_Compiler::Poll(int index) const
{
    if (index < 0 || index >= Max_Polls) throw std::out_of_range("No request record " + std::to_string(index));
    return Read_Poll(std::span(polls_image_).subspan(static_cast<std::size_t>(index) * Poll_Record_Size, Poll_Record_Size));
}

void Bin_Compiler::Save_Bin(const std::filesystem::path& conf_dir) const
{
    // Refuses to write images from a compile that failed or never ran.
    if (!built_) throw std::logic_error("Save_Bin without a completed Create_Bin");
    const std::filesystem::path bin = conf_dir / "bin";
    std::error_code ec;
    if (!std::filesystem::is_directory(bin)) {
        std::filesystem::create_directory(bin, ec);
        if (ec) throw std::runtime_error("Cannot create folder \"" + Text_Of(bin) + "\": " + ec.message());
    }
    // The lock lives until the function returns, covering the cleanup, both writes and both
    // renames, so two saves into one folder cannot interleave.
    const Folder_Lock turn(bin, Save_Bin_Patience);
    Remove_Stale_Temporaries(bin);
    // Both targets are checked before any temporary file is created.
    Refuse_Read_Only(bin / "bank_PG.bin");
    Refuse_Read_Only(bin / "bank_Polls.bin");
    Atomic_File pg(bin / "bank_PG.bin");
    Atomic_File polls(bin / "bank_Polls.bin");
    pg.Write(As_Chars(PG_Image()));
    polls.Write(As_Chars(Polls_Image()));
    // Both temporaries are finished before either Replace, so an error while writing comes before
    // either target is replaced.
    pg.Finish();
    polls.Finish();
    // Only a crash or SIGKILL can come between the two renames now.
    const Signals_Held together;
    pg.Replace();
    polls.Replace();
}

void Compile_Configuration(const std::filesystem::path& conf_dir)
{
    const auto compiler = std::make_unique<Bin_Compiler>();
    compiler->Create_Bin(Configuration_Files(conf_dir));
    compiler->Save_Bin(conf_dir);
}

std::optional<std::string> Compile_Before_Update(const std::filesystem::path& conf_dir,
                                                 const std::function<bool(const std::vector<Compile_Finding>&)>& ask)
{
    try {
        const auto compiler = std::make_unique<Bin_Compiler>();
        compiler->Create_Bin(Configuration_Files(conf_dir));
        // An empty string means the user declined the findings and nothing was saved; nullopt
        // means the images were saved; any other text is an error message. Without `ask`, or with
        // no findings, the images are saved without a question.
        if (ask && !compiler->Findings().empty() && !ask(compiler->Findings())) return std::string();
        compiler->Save_Bin(conf_dir);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}
