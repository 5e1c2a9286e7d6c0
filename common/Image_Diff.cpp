/*
 * Compares two image pairs by decoding both sides into fields with the Image_Fields functions and
 * keeping each field whose key differs. It then formats the changes as text lines or JSON. Sizes
 * are checked before any decoding, and parameters come before read and then write requests.
 * Changes_Text relies on that order to write each area's heading once. Firmware is compared as raw
 * bytes and reported as at most one change.
 */
#include "Image_Diff.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace {

void Require_Sizes(const Image_Pair& pair, const char* side)
{
    // Throwing here, before decoding, keeps Parameter_Fields and Request_Fields from seeing images
    // of the wrong size; `side` names the pair in the message.
    if (pair.pg.size() != Parameter_Image_Bytes)
        throw std::invalid_argument(std::string("bank_PG.bin of side ") + side + ": " + std::to_string(pair.pg.size()) +
                                    " bytes instead of " + std::to_string(Parameter_Image_Bytes));
    if (pair.polls.size() % Request_Record_Bytes != 0)
        throw std::invalid_argument(std::string("bank_Polls.bin of side ") + side + ": " +
                                    std::to_string(pair.polls.size()) + " bytes, not whole records of " +
                                    std::to_string(Request_Record_Bytes));
}

// Both sides decode a kind's row to the same fields in the same order.
void Compare_Fields(Image_Area area, int row, const std::vector<Image_Field>& a, const std::vector<Image_Field>& b,
                    std::vector<Image_Change>& out)
{
    // Fields pair by index and differ by key, not by shown value, so heartbeat bytes beyond the
    // shown count still register. The change carries the shown values, and pairing stops at the
    // shorter list.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].key != b[i].key) out.push_back({area, row, a[i].name, a[i].label, a[i].label_entry, a[i].value, b[i].value});
}

void Compare_Rows(Request_Kind kind, const Decoded_Requests& a, const Decoded_Requests& b, std::vector<Image_Change>& out)
{
    const auto& rows_a = a.Of(kind);
    const auto& rows_b = b.Of(kind);
    const Image_Area area = Area_Of(kind);
    // Rows past the shorter table each become one "row" change holding the summary of the side
    // that has it. With 3 read rows in a and 5 in b, rows 4 and 5 come out with a empty and print
    // as added.
    for (std::size_t i = 0; i < std::max(rows_a.size(), rows_b.size()); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (i < rows_a.size() && i < rows_b.size()) {
            Compare_Fields(area, row, rows_a[i], rows_b[i], out);
            continue;
        }
        Image_Change whole{area, row, "row", "Row", 0, std::nullopt, std::nullopt};
        if (i < rows_a.size()) whole.a = Row_Summary(rows_a[i]);
        else whole.b = Row_Summary(rows_b[i]);
        out.push_back(std::move(whole));
    }
}

// A label that only repeats the name ("Firmware" for "firmware") is not shown beside it.
bool Same_Words(std::string_view label, std::string_view name)
{
    // The four-iterator std::equal also needs equal lengths; letters compare through std::tolower,
    // and an empty label counts as the same.
    return std::equal(label.begin(), label.end(), name.begin(), name.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    }) || label.empty();
}

std::string Shown(const std::optional<std::string>& value)
{
    return !value ? "-" : value->empty() ? "\"\"" : *value;
}

std::string Firmware_Side(std::span<const std::uint8_t> bytes, std::size_t at)
{
    char where[40];
    std::snprintf(where, sizeof where, ", at offset 0x%08zX: ", at);
    char byte[8] = "";
    // An offset at or past this side's size, as for the shorter of two images that are equal up to
    // its end, reads "ends before it".
    if (at < bytes.size()) std::snprintf(byte, sizeof byte, "0x%02X", bytes[at]);
    return std::to_string(bytes.size()) + " bytes" + where + (at < bytes.size() ? byte : "ends before it");
}

} // namespace

std::vector<Image_Change> Compare_Images(const Image_Pair& a, const Image_Pair& b)
{
    Require_Sizes(a, "a");
    Require_Sizes(b, "b");
    std::vector<Image_Change> changes;
    Compare_Fields(Image_Area::Parameters, 0, Parameter_Fields(a.pg), Parameter_Fields(b.pg), changes);
    const Decoded_Requests rows_a = Request_Fields(a.polls), rows_b = Request_Fields(b.polls);
    Compare_Rows(Request_Kind::Read, rows_a, rows_b, changes);
    Compare_Rows(Request_Kind::Write, rows_a, rows_b, changes);
    return changes;
}

std::optional<Image_Change> Compare_Firmware(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    // mismatch stops at the shorter image. With a 100 bytes and b 120 bytes equal up to 100, at is
    // 100: a shows "ends before it" and b shows its byte at 0x00000064.
    const auto [in_a, in_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (in_a == a.end() && in_b == b.end()) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(in_a - a.begin());
    return Image_Change{Image_Area::Firmware, 0, "firmware", "Firmware", 0, Firmware_Side(a, at), Firmware_Side(b, at)};
}

std::string_view Area_Key(Image_Area area)
{
    switch (area) {
    case Image_Area::Parameters: return "parameters";
    case Image_Area::Read_Requests: return "read_requests";
    case Image_Area::Write_Requests: return "write_requests";
    case Image_Area::Firmware: return "firmware";
    }
    return "parameters";
}

std::string_view Area_Heading(Image_Area area)
{
    switch (area) {
    case Image_Area::Parameters: return "Parameters";
    case Image_Area::Read_Requests: return "Read requests";
    case Image_Area::Write_Requests: return "Write requests";
    case Image_Area::Firmware: return "Firmware";
    }
    return "Parameters";
}

std::string Change_Line(const Image_Change& c)
{
    std::string line = c.row > 0 ? "row " + std::to_string(c.row) : "";
    // A missing side means a whole row: only b gives "row N added: summary", only a gives "row N
    // removed: summary".
    if (!c.a || !c.b) return line + (c.b ? " added: " + *c.b : c.a ? " removed: " + *c.a : " added");
    if (!line.empty()) line += ", ";
    line += c.field;
    if (!Same_Words(c.label, c.field)) line += " (" + c.label + ")";
    return line + ": " + Shown(c.a) + " -> " + Shown(c.b);
}

std::string Changes_Text(const std::vector<Image_Change>& changes)
{
    std::string text;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A heading is written whenever the area differs from the previous change's, so only a
        // list grouped by area, as Compare_Images builds it, shows each heading once.
        if (i == 0 || changes[i].area != changes[i - 1].area) text += std::string(Area_Heading(changes[i].area)) + "\n";
        text += "  " + Change_Line(changes[i]) + "\n";
    }
    return text;
}

std::string Changes_Count_Text(std::size_t count)
{
    if (count == 0) return "No differences.";
    return std::to_string(count) + (count == 1 ? " difference." : " differences.");
}

Json_Object Change_Json(const Image_Change& c, std::string_view a_name, std::string_view b_name)
{
    Json_Object json;
    json.Text("area", Area_Key(c.area));
    // Row 0 stands for parameters and firmware and leaves the row key out; a missing side is
    // written as JSON null under its name.
    if (c.row > 0) json.Number("row", c.row);
    json.Text("field", c.field).Text("label", c.label);
    if (c.a) json.Text(a_name, *c.a);
    else json.Null(a_name);
    if (c.b) json.Text(b_name, *c.b);
    else json.Null(b_name);
    return json;
}
