// Random pairs of configurations, made with the configurator's own model (the communication
// parameters and the request tables, written as their windows write them): the comparison
// names exactly the fields whose compiled bytes differ, in both directions.
#include "Configuration_Fixture.h"

#include "Diff_Side.h"
#include "Image_Checks.h"
#include "Image_Diff.h"
#include "ParGen_File.h"
#include "Request_File.h"
#include "Xml_File.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

using namespace config_test;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Place = std::tuple<Image_Area, int, std::string>;   // area, row, field

struct Configuration {
    ParGen_Values pargen;
    Request_Table read{Request_Kind::Read}, write{Request_Kind::Write};
};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t n) { return random_() % n; }
    const char* Pick(std::initializer_list<const char*> from) { return from.begin()[Below(from.size())]; }

    // Edge values of each range, values out of range that still compile (the compile warns of
    // them), and one value written two ways.
    void Redraw_Parameter(ParGen_Values& v, std::size_t which)
    {
        switch (which) {
        case 0: v.CAN_Baud = static_cast<int>(Below(11)) - 1; break;
        case 1: v.CAN_EN_HB = Below(2) == 0; break;
        case 2: v.CAN_COB_Time = Pick({"0", "500", "1000", "36000000"}); break;
        case 3: v.CAN_COB_HB = Pick({"0x101", "257", "0x7FF", "0", "0x18FF0001", "0x1FFFFFFF"}); break;
        case 4: v.CAN_COB_Type_HB = static_cast<int>(Below(2)); break;
        case 5: v.CAN_NB_HB = Pick({"1", "2", "8"}); break;
        case 6: v.CAN_Data_HB = Pick({"00", "05 7F", "ff", "01 02 03 04 05 06 07 08", "5 7f"}); break;
        case 7: v.Baudrate = static_cast<int>(Below(9)) - 1; break;
        case 8: v.Parita = static_cast<int>(Below(4)) - 1; break;
        case 9: v.Time_Out = Pick({"0", "1000", "0x3E8", "65535"}); break;
        default: v.Delay_Cyclic = Pick({"0", "100", "65535", "70000"}); break;
        }
    }
    static constexpr std::size_t Parameter_Count = 11;

    void Redraw_Cell(Request_Table& t, int row, int column)
    {
        const bool read = t.Kind() == Request_Kind::Read;
        std::string text;
        switch (column) {
        case Request_Col::COB: text = Pick({"0x181", "385", "0", "0x7FF", "0x18FF0001", "0x1FFFFFFF", "0x202"}); break;
        case Request_Col::CAN_Type: text = CAN_Type_Items[Below(2)]; break;
        case Request_Col::ID_Modbus: text = Pick({"1", "2", "247", "0x10"}); break;
        case Request_Col::Address_Word: text = Pick({"0", "16", "0x1234", "65535"}); break;
        case Request_Col::Type:
            text = read ? Read_Type_Items[Below(Read_Type_Items.size())] : Write_Type_Items[Below(Write_Type_Items.size())];
            break;
        case Request_Col::Quantity: text = Pick({"1", "2", "4", "64", "65537"}); break;
        default:
            if (read && column == Request_Col::Read_CycTime) text = Pick({"0", "1000", "1000000"});
            else if (read && column == Request_Col::Read_Max_Error) text = Pick({"", "0", "3", "4294967295"});
            else text = Pick({"", "Temp", "a mnemonic longer than anything the device keeps"});
        }
        t.Set_Cell(row, column, text);
    }

    void Fill_Row(Request_Table& t, int row)
    {
        for (int c = 1; c <= t.Column_Count(); ++c) Redraw_Cell(t, row, c);
    }

    Configuration New_Configuration()
    {
        Configuration c;
        for (std::size_t p = 0; p < Parameter_Count; ++p) Redraw_Parameter(c.pargen, p);
        for (Request_Table* t : {&c.read, &c.write})
            for (int row = 1, rows = static_cast<int>(Below(6)); row <= rows; ++row) Fill_Row(*t, row);
        return c;
    }

    // A few edits: parameters, cells, a row added, inserted or removed.
    Configuration Edited(const Configuration& from)
    {
        Configuration c = from;
        for (std::size_t edits = Below(4); edits > 0; --edits) {
            Request_Table& t = Below(2) ? c.read : c.write;
            const int used = t.Used_Rows();
            switch (Below(5)) {
            case 0: Redraw_Parameter(c.pargen, Below(Parameter_Count)); break;
            case 1:
                if (used > 0) Redraw_Cell(t, 1 + static_cast<int>(Below(static_cast<std::size_t>(used))),
                                          1 + static_cast<int>(Below(static_cast<std::size_t>(t.Column_Count()))));
                break;
            case 2:
                if (used < Request_Rows) Fill_Row(t, used + 1);
                break;
            case 3:   // a row removed from anywhere: the rows after it move up
                if (used > 0) {
                    for (int row = 1 + static_cast<int>(Below(static_cast<std::size_t>(used))); row < used; ++row)
                        t.Set_Row(row, t.Row(row + 1));
                    t.Set_Row(used, std::vector<std::string>(static_cast<std::size_t>(t.Column_Count())));
                }
                break;
            default:  // a row inserted: the rows from it move down
                if (used < Request_Rows) {
                    const int at = 1 + static_cast<int>(Below(static_cast<std::size_t>(used) + 1));
                    for (int row = used + 1; row > at; --row) t.Set_Row(row, t.Row(row - 1));
                    Fill_Row(t, at);
                }
            }
        }
        return c;
    }

private:
    std::mt19937 random_;
};

std::string Request_Bytes(const Request_Table& table)
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row <= table.Used_Rows(); ++row) rows.push_back(Request_Row_Values(table, row));
    pugi::xml_document doc;
    Request_Document(table.Kind(), rows, doc);
    return Xml_Bytes(doc);
}

// Each file is made anew: a file truncated and written again waits for the disk on some file
// systems, which would make the test slow for no purpose.
void Write_New(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::remove(path);
    Write_Text(path, text);
}

Diff_Side Compile(const Temp_Folder& dir, const Configuration& c)
{
    pugi::xml_document doc;
    ParGen_Document(c.pargen, doc);
    Write_New(dir / "ParGen.xml", Xml_Bytes(doc));
    Write_New(dir / "var.xml", Request_Bytes(c.read));
    Write_New(dir / "var2.xml", Request_Bytes(c.write));
    return Compiled_Side(dir.Path());
}

// The fields of the images by their bytes, read here straight from the offsets: a bit field
// by its mask, the heartbeat switch as "any heartbeat byte not zero". A write's type is the
// coil or register choice of its function; single or multiple follows its quantity. The
// checksum follows from the other bytes (compiled images always hold it right), so it is no
// field of its own here.
struct Byte_Field {
    const char* name;
    std::size_t offset, size;
    std::uint32_t mask = 0xFFFFFFFF;
};

const Byte_Field Parameter_Bytes[] = {
    {"CAN_Baud", 0, 8},        {"CAN_COB_Time", 68, 4},           {"CAN_COB_HB", 52, 4, 0x7FFFFFFF},
    {"CAN_COB_Type_HB", 52, 4, 0x80000000}, {"CAN_NB_HB", 64, 4}, {"CAN_Data_HB", 56, 8},
    {"Baudrate", 8, 4},        {"Parita", 12, 4},                 {"Time_Out", 28, 4},
    {"Delay_Cyclic", 32, 4},   {"N_Polls", 36, 4},
};
const Byte_Field Record_Bytes[] = {
    {"COB", 0, 4, 0x7FFFFFFF}, {"CAN_Type", 0, 4, 0x80000000}, {"ID_Modbus", 8, 1}, {"Address_Word", 10, 2},
    {"Quantity", 12, 2},       {"CycTime", 4, 4},               {"Max_Error", 24, 4},
};

bool Differs(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, const Byte_Field& f)
{
    if (f.size == 4) return (Get_Le32(a, f.offset) & f.mask) != (Get_Le32(b, f.offset) & f.mask);
    return !std::equal(a.begin() + f.offset, a.begin() + f.offset + f.size, b.begin() + f.offset);
}

// A write's function holds its type, coil or register, and single or multiple, which is part of
// its quantity: it follows from the quantity's bytes except where the quantity was cut to 16
// bits (65537 is a multiple write of 1).
bool Write_Coil(std::span<const std::uint8_t> record)
{
    return record[9] == 5 || record[9] == 15;
}

bool Write_Multiple_Differs(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    auto unusual = [](std::span<const std::uint8_t> r) { return (r[9] == 15 || r[9] == 16) != (Get_Le16(r, 12) != 1); };
    return unusual(a) != unusual(b);
}

bool Heartbeat(std::span<const std::uint8_t> pg)
{
    return std::any_of(pg.begin() + 52, pg.begin() + 72, [](std::uint8_t x) { return x != 0; });
}

std::vector<std::span<const std::uint8_t>> Records(const Bytes& polls, bool write)
{
    std::vector<std::span<const std::uint8_t>> records;
    for (std::size_t at = 0; at < polls.size(); at += 32) {
        const int func = polls[at + 9];
        if ((func == 5 || func == 6 || func == 15 || func == 16) == write) records.push_back(std::span(polls).subspan(at, 32));
    }
    return records;
}

std::set<Place> Differing_Bytes(const Diff_Side& a, const Diff_Side& b)
{
    std::set<Place> out;
    for (const Byte_Field& f : Parameter_Bytes)
        if (Differs(a.pg, b.pg, f)) out.insert({Image_Area::Parameters, 0, f.name});
    if (Heartbeat(a.pg) != Heartbeat(b.pg)) out.insert({Image_Area::Parameters, 0, "CAN_EN_HB"});
    for (const bool write : {false, true}) {
        const Image_Area area = write ? Image_Area::Write_Requests : Image_Area::Read_Requests;
        const auto ra = Records(a.polls, write), rb = Records(b.polls, write);
        for (std::size_t i = 0; i < std::max(ra.size(), rb.size()); ++i) {
            const int row = static_cast<int>(i) + 1;
            if (i >= ra.size() || i >= rb.size()) {
                out.insert({area, row, "row"});
                continue;
            }
            for (const Byte_Field& f : Record_Bytes)
                if (Differs(ra[i], rb[i], f)) out.insert({area, row, f.name});
            if (write ? Write_Coil(ra[i]) != Write_Coil(rb[i]) : ra[i][9] != rb[i][9]) out.insert({area, row, "Type"});
            if (write && Write_Multiple_Differs(ra[i], rb[i])) out.insert({area, row, "Quantity"});
        }
    }
    return out;
}

std::set<Place> Reported(const std::vector<Image_Change>& changes)
{
    std::set<Place> out;
    for (const Image_Change& c : changes) {
        EXPECT_NE(c.a, c.b) << Change_Line(c);
        EXPECT_TRUE(out.insert({c.area, c.row, c.field}).second) << "named twice: " << Change_Line(c);
    }
    return out;
}

TEST(Image_Diff_Random, ReportsExactlyTheFieldsWhoseBytesDiffer)
{
    Generator generate(28);
    Temp_Folder dir_a, dir_b;
    int equal = 0, rows_added_or_removed = 0, differing = 0;
    for (int round = 0; round < 300; ++round) {
        const Configuration a = generate.New_Configuration();
        const Configuration b = generate.Edited(a);
        const Diff_Side side_a = Compile(dir_a, a), side_b = Compile(dir_b, b);
        ASSERT_FALSE(Check_Parameter_Checksum("a", side_a.pg) || Check_Parameter_Checksum("b", side_b.pg));

        const std::set<Place> expected = Differing_Bytes(side_a, side_b);
        const std::vector<Image_Change> forward = Compare_Images(side_a.Images(), side_b.Images());
        const std::vector<Image_Change> backward = Compare_Images(side_b.Images(), side_a.Images());
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + Changes_Text(forward));
        ASSERT_EQ(Reported(forward), expected);
        ASSERT_EQ(Reported(backward), expected);
        ASSERT_EQ(backward.size(), forward.size());
        for (std::size_t i = 0; i < forward.size(); ++i) {
            EXPECT_EQ(forward[i].a, backward[i].b);
            EXPECT_EQ(forward[i].b, backward[i].a);
        }

        equal += expected.empty();
        differing += !expected.empty();
        rows_added_or_removed += std::any_of(expected.begin(), expected.end(),
                                             [](const Place& p) { return std::get<2>(p) == "row"; });
    }
    // The pairs must cover both outcomes, and rows that only one side has.
    EXPECT_GT(equal, 20);
    EXPECT_GT(differing, 150);
    EXPECT_GT(rows_added_or_removed, 50);
}

} // namespace
