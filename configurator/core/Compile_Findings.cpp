/*
 * Compares the compiler's input files with what the window would show for them and with what the
 * image received, and gathers Compile_Finding entries. Request_File_Findings walks each row node.
 * A code outside its column's list is a finding at once; the other columns are judged by loading
 * the row into a scratch table and running the window's rule check on it. ParGen_Findings judges
 * the parameter elements and pairs each one with the value params holds. Compile_Finding_Text and
 * Compile_Findings_Question turn findings into text through catalogue entries and Fill_Text.
 */
#include "Compile_Findings.h"

#include "Control_Chars.h"
#include "Image_Dump.h"
#include "ParGen_File.h"
#include "Path_Text.h"
#include "Text_Fill.h"
#include "Text_To_Int.h"
#include "USavebincc.h"
#include "UTF8_Text.h"

#include <cstdio>
#include <pugixml.hpp>

namespace {

// What the record holds for a column, as the dump shows it.
std::string Record_Value(const Request_Column& column, std::span<const std::uint8_t> record)
{
    // The COB and CAN type columns both show the COB-ID that the poll read from the record holds.
    if (column.column == Request_Col::COB || column.column == Request_Col::CAN_Type)
        return "COB-ID " + COB_Text(Read_Poll(record).COB);
    if (column.column == Request_Col::Type) return "function " + std::to_string(Read_Poll(record).Func);
    return std::to_string(Get_Field(record, column.field));
}

bool Is_List_Code(const Request_Column& column, std::optional<std::int32_t> code)
{
    if (!code) return false;
    // A flag takes only 0 or 1; a list takes an index into its items, so three items accept 0 to
    // 2.
    if (column.code == Cell_Code::Flag) return *code == 0 || *code == 1;
    return *code >= 0 && static_cast<std::size_t>(*code) < column.items.size();
}

bool Code_In(std::string_view text, std::int32_t low, std::int32_t high)
{
    // The parse is strict: "3" with 0..9 passes, and "3x" fails.
    const std::optional<std::int32_t> code = Text_To_Int_Strict(text);
    return code && *code >= low && *code <= high;
}

// The text of a value as a line shows it: control characters written out, at most 60 characters.
std::string Shown_Value(std::string_view text)
{
    constexpr std::size_t Max_Chars = 60;
    std::size_t end = 0;
    // Counts UTF-8 characters, not bytes, so the cut never splits a character; "..." marks a cut
    // value.
    for (std::size_t chars = 0; end < text.size() && chars < Max_Chars; ++chars) end += UTF8_Char_Length(text, end);
    return Visible_Text(text.substr(0, end)) + (end < text.size() ? "..." : "");
}

// A rule's text without the "!! " that joins it to "Error in row N".
std::string Rule_Text(std::string text)
{
    const std::size_t start = text.find_first_not_of("! ");
    // For example, "!! Value too big" becomes "Value too big"; a text made only of '!' and spaces
    // is kept whole.
    return start == std::string::npos ? text : text.substr(start);
}

std::string Hex_Bytes(std::span<const std::uint8_t> bytes)
{
    std::string out;
    for (const std::uint8_t b : bytes) {
        // Two hex digits and the closing NUL fit in four bytes.
        char two[4];
        std::snprintf(two, sizeof two, "%02X", b);
        // For example, {0x01, 0xAB} gives "01 AB".
        out += (out.empty() ? "" : " ") + std::string(two);
    }
    return out;
}

} // namespace

void Request_File_Findings(Request_Kind kind, const std::filesystem::path& file, std::span<const pugi::xml_node> rows,
                           std::span<const std::uint8_t> records, std::vector<Compile_Finding>& out)
{
    const std::span<const Request_Column> columns = Request_Columns(kind);
    Request_Table scratch(kind);   // the window's checks judge a row of its table: row 1 here
    int row = 0;
    for (const pugi::xml_node& node : rows) {
        ++row;
        // The record of row N starts at (N - 1) * Request_Record_Bytes, so records must hold one
        // record per row node.
        const std::span<const std::uint8_t> record =
            records.subspan(static_cast<std::size_t>(row - 1) * Request_Record_Bytes, Request_Record_Bytes);
        std::vector<std::string> cells;
        // Indexed by column number, so column numbers up to columns.size() fit.
        std::vector<bool> judged(columns.size() + 1, false);
        for (const Request_Column& column : columns) {
            const pugi::xml_attribute attribute = node.attribute(column.attribute);
            if (!attribute) {
                // A missing attribute takes the column's default text and is never judged.
                cells.emplace_back(column.missing ? column.missing : "");
                continue;
            }
            const std::string text = attribute.value();
            if (column.code == Cell_Code::Text) {
                cells.push_back(text);
                continue;
            }
            // The window shows a code outside its list as an entry (a CAN type) or as nothing (a
            // type), and the compiler reads it its own way: neither is what the file says.
            const std::optional<std::int32_t> code = Text_To_Int_Strict(text);
            // The code is marked as judged, so the rule pass below adds no second finding for it.
            if (!Is_List_Code(column, code)) {
                out.push_back({file, row, column.attribute, text, Compile_Entry::Not_A_Code, Record_Value(column, record)});
                judged[static_cast<std::size_t>(column.column)] = true;
            }
            // A text that is no number leaves the cell empty.
            cells.push_back(code ? List_Cell_Of_Code(column, *code) : std::string());
        }
        scratch.Set_Row(1, cells);
        for (const Request_Column& column : columns) {
            // Only present attributes of columns the compiler reads, and not yet judged, are
            // checked by the window's rules.
            if (!Compiler_Reads(column) || judged[static_cast<std::size_t>(column.column)]) continue;
            const pugi::xml_attribute attribute = node.attribute(column.attribute);
            if (!attribute) continue;
            if (const std::optional<int> rule = Cell_Rule_Failure(scratch, 1, column.column))
                out.push_back({file, row, column.attribute, attribute.value(), *rule, Record_Value(column, record)});
        }
    }
}

void ParGen_Findings(const std::filesystem::path& file, const pugi::xml_node& root, const Param_Set& params,
                     std::vector<Compile_Finding>& out)
{
    auto text_of = [&](const char* name) -> std::optional<std::string> {
        const pugi::xml_node node = root.child(name);
        if (!node) return std::nullopt;
        return std::string(node.text().get());
    };
    // `fits` judges a present element's text. A missing element is a finding where the image
    // gets other than the window shows for it (the heartbeat's COB-ID, byte count and data),
    // and for the CAN bit rate, which is 250000 without the file but 1000000 without the element.
    auto judge = [&](const char* name, int rule, const std::function<bool(const std::string&)>& fits,
                     const std::string& image, bool missing_counts = false) {
        const std::optional<std::string> text = text_of(name);
        // A missing element has no value and rule 0; Compile_Finding_Text shows it with the
        // Missing_Element entry.
        if (!text && missing_counts) out.push_back({file, 0, name, std::nullopt, 0, image});
        else if (text && !fits(*text)) out.push_back({file, 0, name, *text, rule, image});
    };
    auto range = [](std::int32_t low, std::int32_t high) {
        return [low, high](const std::string& text) { return Text_In_Range(text, low, high); };
    };
    // codes(9) accepts the codes 0 to 9.
    auto codes = [](std::int32_t high) { return [high](const std::string& text) { return Code_In(text, 0, high); }; };
    using namespace Compile_Entry;

    judge("CAN_Baud", Not_A_Code, codes(9), std::to_string(params.CAN_Bitrate) + " bit/s", true);
    // The window ticks the box for exactly "1"; the compiler reads the number.
    const std::optional<std::string> enabled = text_of("CAN_EN_HB");
    // The heartbeat elements are judged only when CAN_EN_HB reads as 1.
    const bool heartbeat = enabled && Text_To_Int(*enabled, 0) == 1;
    judge("CAN_EN_HB", Not_A_Code, [](const std::string& text) { return text == "0" || text == "1"; },
          heartbeat ? "a heartbeat, COB-ID " + COB_Text(params.HB_Cob) + " every " + std::to_string(params.HB_Time) + " ms"
                    : std::string("no heartbeat"));
    if (heartbeat) {
        judge("CAN_COB_Time", ParGen_Entry::HB_Time, range(0, 36000000), std::to_string(params.HB_Time) + " ms");
        const std::string cob = "COB-ID " + COB_Text(params.HB_Cob);
        judge("CAN_COB_Type_HB", Not_A_Code, codes(1), cob);
        // A missing or 0 type means 11-bit COB-IDs (0..2047); any other value means 29-bit COB-IDs
        // (0..0x1FFFFFFF).
        const bool eleven_bit = Text_To_Int(text_of("CAN_COB_Type_HB").value_or("0"), 0) == 0;
        judge("CAN_COB_HB", eleven_bit ? ParGen_Entry::HB_Cob_11 : ParGen_Entry::HB_Cob_29,
              eleven_bit ? range(0, 2047) : range(0, 0x1FFFFFFF), cob, true);
        judge("CAN_NB_HB", ParGen_Entry::HB_NByte, range(1, 8), std::to_string(params.HB_NByte), true);
        const auto count = static_cast<std::int32_t>(params.HB_NByte);
        // The data check uses the byte count params holds, and fails outright when that count is
        // outside 1..8.
        judge("CAN_Data_HB", ParGen_Entry::HB_Data,
              [count](const std::string& text) { return count >= 1 && count <= 8 && Check_Dati_HB(text, count); },
              Hex_Bytes(params.HB_Data), true);
    }
    judge("Baudrate", Not_A_Code, codes(7), std::to_string(params.Ser_Baudrate) + " bit/s");
    judge("Parita", Not_A_Code, codes(2), std::to_string(params.Parity));
    judge("Time_Out", ParGen_Entry::Modbus_TimeOut, range(0, 65535), std::to_string(params.Time_Out) + " ms");
    judge("Delay_Cyclic", ParGen_Entry::Modbus_Cyclic_Delay, range(0, 65535), std::to_string(params.Delay_Cyclic) + " ms");
}

std::string Compile_Finding_Text(const Compile_Finding& finding, const std::function<std::string(int entry)>& catalogue,
                                 bool whole_path)
{
    using namespace Compile_Entry;
    // whole_path chooses between the full path and only the file name.
    const std::string file = Text_Of(whole_path ? finding.file : finding.file.filename());
    if (!finding.value) return Fill_Text(catalogue(Missing_Element), {file, finding.field, finding.image});
    std::string rule = Rule_Text(catalogue(finding.rule));
    // Some rules end with the name of a column, so the field is appended to them.
    if (Rule_Names_Column(finding.rule)) rule += finding.field;
    // Row findings come from request files; parameter elements have row 0.
    if (finding.row > 0)
        return Fill_Text(catalogue(Row_Finding),
                         {file, std::to_string(finding.row), finding.field, Shown_Value(*finding.value), rule, finding.image});
    return Fill_Text(catalogue(Element_Finding), {file, finding.field, Shown_Value(*finding.value), rule, finding.image});
}

std::string Compile_Findings_Question(const std::vector<Compile_Finding>& findings,
                                      const std::function<std::string(int entry)>& catalogue, std::size_t shown)
{
    using namespace Compile_Entry;
    std::string text = catalogue(Findings_Lead) + "\n";
    // At most `shown` findings are listed: 12 findings with 10 shown give ten lines and then
    // More_Findings filled with "2".
    for (std::size_t i = 0; i < findings.size() && i < shown; ++i)
        text += "\n" + Compile_Finding_Text(findings[i], catalogue, false);
    if (findings.size() > shown) text += "\n" + Fill_Text(catalogue(More_Findings), {std::to_string(findings.size() - shown)});
    return text + "\n\n" + catalogue(Findings_Question);
}
