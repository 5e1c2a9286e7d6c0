#include "Image_Dump.h"

#include "Image_Checks.h"
#include "Image_Records.h"
#include "Json_Text.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "USavebincc.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// digits is the minimum width, padded with zeros, and 0 means no padding: Hex(0x7FF) is "0x7FF",
// and Hex(5, 8) is "0x00000005".
std::string Hex(std::uint32_t value, int digits = 0)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string COB_Json(std::uint32_t cob)
{
    // Only the 29-bit mark is cleared from an extended value: 0x80000123 gives
    // "cob_id":291,"extended":true.
    const bool extended = (cob & COB_29_Bit) != 0;
    return "\"cob_id\":" + std::to_string(extended ? cob & 0x7FFFFFFF : cob) +
           ",\"extended\":" + (extended ? "true" : "false");
}

// One printed parameter: its label for the text, its key for the JSON, the Param_Set member it
// reads, and a unit that only the text shows.
struct Field {
    const char* label;
    const char* key;
    std::uint32_t Param_Set::*member;
    const char* unit;
};

// Dump_PG prints these in this order, and it recognizes the parity entry by its member pointer.
const Field PG_Fields[] = {
    {"CAN bit rate", "can_bitrate", &Param_Set::CAN_Bitrate, " bit/s"},
    {"CAN bit rate (copy)", "can_bitrate_copy", &Param_Set::CAN_Bitrate_2, " bit/s"},
    {"Modbus baud rate", "modbus_baudrate", &Param_Set::Ser_Baudrate, " bit/s"},
    {"Modbus parity", "modbus_parity", &Param_Set::Parity, ""},
    {"Modbus time-out", "modbus_timeout_ms", &Param_Set::Time_Out, " ms"},
    {"Modbus cyclic delay", "modbus_cyclic_delay_ms", &Param_Set::Delay_Cyclic, " ms"},
    {"Request count", "request_count", &Param_Set::N_Polls, ""},
};

// Indents by two spaces and pads the label to 22 characters: "Checksum" gets 14 spaces, while a
// label of 22 or more characters gets one space so the value never touches it.
void Line(std::string& text, std::string_view label, const std::string& value)
{
    text += "  ";
    text += label;
    text.append(label.size() < 22 ? 22 - label.size() : 1, ' ');
    text += value;
    text += '\n';
}

// A wrong size stops after the header, because no field can be read from an image of another size.
// Otherwise ok comes only from the checksum comparison: nonzero reserved bytes are listed but do
// not fail the report.
Image_Report Dump_PG(std::string_view name, std::span<const std::uint8_t> b)
{
    Image_Report r;
    r.text = std::string(name) + ": parameter image, " + std::to_string(b.size()) + " bytes\n";
    // The JSON object is left open here; each later step appends members, and the checksum step
    // closes it.
    r.json = "{\"file\":" + Json_String(name) + ",\"kind\":\"parameters\",\"size\":" + std::to_string(b.size());
    if (const auto size_error = PG_Size_Error(b.size())) {
        const std::string& error = *size_error;
        r.ok = false;
        r.text += "  ERROR: " + error + "\n";
        r.json += ",\"ok\":false,\"error\":" + Json_String(error) + "}";
        return r;
    }

    const Param_Set p = Read_Param_Set(b);
    for (const Field& f : PG_Fields) {
        const std::uint32_t value = p.*f.member;
        std::string shown = std::to_string(value) + f.unit;
        // Codes 0, 1 and 2 are named none, odd and even; any other value is printed with
        // "(unknown)".
        if (f.member == &Param_Set::Parity) {
            static const char* const parity[] = {"none", "odd", "even"};
            shown += value < 3 ? std::string(" (") + parity[value] + ")" : " (unknown)";
        }
        Line(r.text, f.label, shown);
        r.json += std::string(",\"") + f.key + "\":" + std::to_string(value);
    }

    std::string data_text, data_json;
    // All HB_Data_Bytes data bytes are printed, whatever the byte count says: two-digit hex in the
    // text, decimal in the JSON.
    for (std::size_t i = 0; i < HB_Data_Bytes; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", p.HB_Data[i]);
        data_text += (i ? " " : "") + std::string(hex);
        data_json += (i ? "," : "") + std::to_string(p.HB_Data[i]);
    }
    Line(r.text, "Heartbeat COB-ID", COB_Text(p.HB_Cob));
    Line(r.text, "Heartbeat data", data_text);
    Line(r.text, "Heartbeat byte count", std::to_string(p.HB_NByte));
    Line(r.text, "Heartbeat period", std::to_string(p.HB_Time) + " ms");
    r.json += ",\"heartbeat\":{" + COB_Json(p.HB_Cob) + ",\"data\":[" + data_json +
              "],\"byte_count\":" + std::to_string(p.HB_NByte) + ",\"period_ms\":" + std::to_string(p.HB_Time) + "}";

    // The JSON lists every nonzero reserved byte, while the text shows the first 16 and then the
    // total count.
    const std::vector<std::size_t> nonzero = Nonzero_Reserved_Bytes(b);
    r.json += ",\"reserved_nonzero\":[";
    if (!nonzero.empty()) {
        std::string list;
        constexpr std::size_t shown = 16;
        for (std::size_t i = 0; i < nonzero.size(); ++i) {
            char item[32];
            // Each item reads as offset=value, for example "100=FF"; 32 characters hold any size_t
            // offset.
            std::snprintf(item, sizeof item, "%zu=%02X", nonzero[i], b[nonzero[i]]);
            if (i < shown) list += (i ? " " : "") + std::string(item);
            r.json += (i ? "," : "") + std::string("{\"offset\":") + std::to_string(nonzero[i]) +
                      ",\"value\":" + std::to_string(b[nonzero[i]]) + "}";
        }
        if (nonzero.size() > shown) list += " ... (" + std::to_string(nonzero.size()) + " bytes)";
        Line(r.text, "Reserved, not zero", list);
    }
    r.json += "]";

    const std::uint32_t sum = Parameter_Image_Sum(b);
    const std::uint32_t stored = Stored_Checksum(b);
    // With a correct size, the report fails only when the stored and computed sums differ.
    r.ok = stored == sum;
    Line(r.text, "Checksum", std::to_string(stored) + " (" + Hex(stored, 8) + ")" +
                                 (r.ok ? ", correct" : ", WRONG: computed " + std::to_string(sum) + " (" + Hex(sum, 8) + ")"));
    r.json += ",\"checksum\":{\"stored\":" + std::to_string(stored) + ",\"computed\":" + std::to_string(sum) +
              ",\"ok\":" + (r.ok ? "true" : "false") + "},\"ok\":" + (r.ok ? "true" : "false") + "}";
    return r;
}

// records drops any trailing partial record, and the records are listed before the size check, so
// a badly sized image still shows its whole records. ok is changed only by the size check: unknown
// function codes and nonzero reserved bytes are reported but never fail it.
Image_Report Dump_Polls(std::string_view name, std::span<const std::uint8_t> b)
{
    Image_Report r;
    const std::size_t records = b.size() / Poll_Record_Size;
    r.text = std::string(name) + ": request image, " + std::to_string(b.size()) + " bytes, " +
             std::to_string(records) + (records == 1 ? " record\n" : " records\n");
    r.json = "{\"file\":" + Json_String(name) + ",\"kind\":\"requests\",\"size\":" + std::to_string(b.size()) +
             ",\"records\":[";
    for (std::size_t i = 0; i < records; ++i) {
        const TPollRec rec = Read_Poll(b.subspan(i * Poll_Record_Size, Poll_Record_Size));
        const int func = rec.Func;
        const bool reserved_zero = Reserved_Bytes_Zero(rec);
        const std::uint32_t cob = rec.COB, cycle = rec.CycTime, max_errors = rec.Max_Error;
        const std::uint16_t address = rec.Address_Word, quantity = rec.Quantity;
        const int slave = rec.ID_Modbus;
        // An unknown function code is still printed, with the name "none".
        r.text += "  " + std::to_string(i) + ": COB-ID " + COB_Text(cob) + ", cycle " + std::to_string(cycle) +
                  " ms, slave " + std::to_string(slave) + ", function " + std::to_string(func) + " (" +
                  std::string(Modbus_Function_Name(func)) + "), address " + std::to_string(address) + ", quantity " +
                  std::to_string(quantity) + ", max errors " + std::to_string(max_errors) +
                  (reserved_zero ? "" : ", reserved bytes not zero") + "\n";
        // The first record opens with "{" and each later one with ",{", so the array never gets a
        // trailing comma.
        r.json += (i ? ",{" : "{") + std::string("\"index\":") + std::to_string(i) + "," + COB_Json(cob) +
                  ",\"cycle_ms\":" + std::to_string(cycle) + ",\"slave\":" + std::to_string(slave) +
                  ",\"function\":" + std::to_string(func) +
                  ",\"function_name\":" + Json_String(Modbus_Function_Name(func)) +
                  ",\"address\":" + std::to_string(address) + ",\"quantity\":" + std::to_string(quantity) +
                  ",\"max_errors\":" + std::to_string(max_errors) +
                  ",\"reserved_zero\":" + (reserved_zero ? "true" : "false") + "}";
    }
    r.json += "]";
    // A size error is appended after the records instead of returning early as Dump_PG does, and
    // its JSON member comes before the final "ok".
    if (const auto size_error = Polls_Size_Error(b.size())) {
        r.ok = false;
        r.text += "  ERROR: " + *size_error + "\n";
        r.json += ",\"error\":" + Json_String(*size_error);
    }
    r.json += std::string(",\"ok\":") + (r.ok ? "true" : "false") + "}";
    return r;
}

} // namespace

std::string COB_Text(std::uint32_t cob)
{
    // An extended id shows its low 29 bits and is out of range when bit 29 or 30 is set. A
    // standard id is out of range above 0x7FF: 0x800 gives "0x800 (11-bit), raw 0x00000800 out of
    // range".
    const bool extended = (cob & COB_29_Bit) != 0;
    const std::uint32_t id = extended ? cob & 0x1FFFFFFF : cob;
    std::string text = Hex(id) + (extended ? " (29-bit)" : " (11-bit)");
    if (extended ? (cob & 0x60000000) != 0 : cob > 0x7FF) text += ", raw " + Hex(cob, 8) + " out of range";
    return text;
}

std::optional<std::string> PG_Size_Error(std::size_t size)
{
    // Only the exact PG_Image_Size is accepted.
    if (size == PG_Image_Size) return std::nullopt;
    return "wrong size: " + std::to_string(size) + " bytes, expected " + std::to_string(PG_Image_Size);
}

std::optional<std::string> Polls_Size_Error(std::size_t size)
{
    // A size of zero passes both tests, so an empty request image is valid and has no records.
    if (size % Poll_Record_Size != 0)
        return "wrong size: " + std::to_string(size) + " bytes is not a multiple of " + std::to_string(Poll_Record_Size);
    // Tested after the multiple check, so a size that fails both reports only the multiple error.
    if (size > Max_Polls * Poll_Record_Size) return "wrong size: more than " + std::to_string(Max_Polls) + " records";
    return std::nullopt;
}

// The last name component decides first, compared without case; only an unknown name falls back to
// the size. A size equal to PG_Image_Size counts as a parameter image even when it is also a
// record multiple, and an empty file counts as a request image.
Image_Kind Guess_Image_Kind(std::string_view file_name, std::size_t size)
{
    // Windows takes either separator; elsewhere a backslash is part of a name.
    const bool windows = std::filesystem::path::preferred_separator == '\\';
    const std::size_t slash = file_name.find_last_of(windows ? "/\\" : "/");
    const std::string base = Lower(slash == std::string_view::npos ? file_name : file_name.substr(slash + 1));
    if (base == "bank_pg.bin") return Image_Kind::Parameters;
    if (base == "bank_polls.bin") return Image_Kind::Requests;
    if (size == PG_Image_Size) return Image_Kind::Parameters;
    if (size % Poll_Record_Size == 0) return Image_Kind::Requests;
    return Image_Kind::Unknown;
}

std::string_view Modbus_Function_Name(int code)
{
    // Any code not listed, 0 included, is named "none".
    switch (code) {
    case 1: return "Read Coils";
    case 2: return "Read Discrete Inputs";
    case 3: return "Read Holding Registers";
    case 4: return "Read Input Registers";
    case 5: return "Write Single Coil";
    case 6: return "Write Single Register";
    case 15: return "Write Multiple Coils";
    case 16: return "Write Multiple Registers";
    default: return "none";
    }
}

Image_Report Dump_Image(std::string_view file_name, std::span<const std::uint8_t> bytes)
{
    // The file name serves both to guess the kind and as the label of the report.
    switch (Guess_Image_Kind(file_name, bytes.size())) {
    case Image_Kind::Parameters: return Dump_PG(file_name, bytes);
    case Image_Kind::Requests: return Dump_Polls(file_name, bytes);
    case Image_Kind::Unknown: break;
    }
    const std::string error = "not a device image: " + std::to_string(bytes.size()) +
                              " bytes is neither 2048 nor a multiple of 32, and the name is neither "
                              "bank_PG.bin nor bank_Polls.bin";
    Image_Report r;
    r.ok = false;
    r.text = std::string(file_name) + ": " + error + "\n";
    r.json = "{\"file\":" + Json_String(file_name) + ",\"kind\":\"unknown\",\"size\":" + std::to_string(bytes.size()) +
             ",\"ok\":false,\"error\":" + Json_String(error) + "}";
    return r;
}

// A file over Max_Image_File_Size is refused without being read, and its report carries the size.
// Other read failures leave the size out of the JSON and store the exception's full message in
// read_error when one is given. A file that is too large never sets read_error.
Image_Report Dump_Image_File(const std::filesystem::path& path, std::string* read_error)
{
    // The limit equals the largest valid request image and is at least a parameter image, so every
    // valid image fits and nothing larger is read.
    static_assert(Max_Image_File_Size == Max_Polls * Poll_Record_Size && Max_Image_File_Size >= PG_Image_Size);
    const std::string name = Text_Of(path);
    std::string bytes;
    try {
        bytes = Read_Regular_File(path, Max_Image_File_Size);
    } catch (const File_Read_Error& e) {
        Image_Report r;
        r.ok = false;
        std::string error;
        std::string size;
        if (e.Why() == File_Read_Error::Reason::Too_Large) {
            error = "too large for a device image: " + std::to_string(e.Size()) + " bytes, at most " +
                    std::to_string(Max_Image_File_Size) + "; not read";
            size = ",\"size\":" + std::to_string(e.Size());
        } else {
            error = "cannot read the file: " + e.Why_Text();
            if (read_error) *read_error = e.what();
        }
        r.text = name + ": " + error + "\n";
        r.json = "{\"file\":" + Json_String(name) + size + ",\"ok\":false,\"error\":" + Json_String(error) + "}";
        return r;
    }
    // The bytes are viewed in place as unsigned; bytes outlives the call, so the span stays valid.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return Dump_Image(name, std::span<const std::uint8_t>(data, bytes.size()));
}
