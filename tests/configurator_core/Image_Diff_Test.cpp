// The comparison of device images: which fields it names, with which values, and that no byte
// of an image escapes it.
#include "Configuration_Fixture.h"

#include "Diff_Side.h"
#include "Image_Checks.h"
#include "Image_Diff.h"
#include "ULanguage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace config_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the two compiled images, the parameter bytes (pg) and the request records (polls), as
// plain vectors. A test can damage a copy byte by byte and then hand both sides to Compare_Images
// through Pair.
struct Images {
    Bytes pg, polls;
    Image_Pair Pair() const { return {pg, polls}; }
};

// Wraps the given elements in the parameter file's root element and appends its SW_VERSION
// comment, so each test writes only the elements it needs.
std::string ParGen_Xml(const std::string& elements)
{
    return "<General_Parameter>" + elements + "</General_Parameter><!--SW_VERSION = 2.000-->";
}

// Builds one self-closing row element from an attribute string. Rows are joined by plain
// concatenation, as in Row(Read_1) + Row(Read_2).
std::string Row(const std::string& attributes) { return "<row " + attributes + "/>"; }

// Writes the three texts into a fresh temporary folder and compiles that folder. A text left empty
// is not written, so the compile finds that file absent. A failed compile is recorded by
// EXPECT_TRUE but its images are still returned, so the test goes on and its comparisons fail as
// well.
Images Compile(const std::string& pargen, const std::string& var, const std::string& var2)
{
    Temp_Folder dir;
    // An empty text: no such file.
    for (const auto& [name, text] : {std::pair{"ParGen.xml", &pargen}, std::pair{"var.xml", &var}, std::pair{"var2.xml", &var2}})
        if (!text->empty()) Write_Text(dir / name, *text);
    const Diff_Side side = Compiled_Side(dir.Path());
    EXPECT_TRUE(side.compiled);
    return {side.pg, side.polls};
}

// The baseline parameters, with the heartbeat on and two data bytes. CAN_Baud 5 and Parita 2 are
// shown by the comparison as 125000 and EVEN, per the expected changes below.
const std::string Pargen_A = ParGen_Xml(
    "<CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
    "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
    "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita>"
    "<Time_Out>500</Time_Out><Delay_Cyclic>50</Delay_Cyclic>");
// Type 2 is shown as "Holding Register" and Read_2's Type 0 as "Coil Status", per the expected
// values in the tests below.
const std::string Read_1 =
    R"(COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp")";
const std::string Read_2 =
    R"(COB="0x182" CAN_Type="0" ID_Modbus="2" Address_Word="8" Type="0" Quantity="16" CycTime="0" Max_Error="0" Mnemonic="")";
// Quantity 2 makes this a multiple write; WriteFunctionFollowsItsQuantity compares it with the
// same row at quantity 1.
const std::string Write_1 = R"(COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set")";

// Compiles two read rows and one write row. Each record is 32 bytes, with the reads at offsets 0
// and 32 and the write at 64. The damage cases below rely on these offsets.
Images Example()
{
    return Compile(Pargen_A, Request_Xml(Row(Read_1) + Row(Read_2)), Request_Xml(Row(Write_1)));
}

// Exchanges the two sides of each change and keeps the order. Comparing b with a must give exactly
// this list (see ChangedFields...).
std::vector<Image_Change> Swapped(std::vector<Image_Change> changes)
{
    for (Image_Change& c : changes) std::swap(c.a, c.b);
    return changes;
}

// What the files say differently and the images hold alike is no change: a COB-ID in another
// notation, mnemonics, a heartbeat that is off, a quantity whose low 16 bits are the same.
TEST(Image_Diff, EqualImagesGiveNoChanges)
{
    const Images a = Example();
    EXPECT_TRUE(Compare_Images(a.Pair(), a.Pair()).empty());

    // The heartbeat is switched off while Pargen_A's heartbeat COB, count and data stay in the
    // file. The "other" file gives different heartbeat values and omits some of them. Its other
    // fields are the same values in another notation: COB 385 is 0x181, CycTime 0x3E8 is 1000 and
    // Time_Out 0x1F4 is 500. The address is written as "$0", and the mnemonic differs, which the
    // image does not keep. The heartbeat values are dropped when it is off
    // (RequestCountAndHeartbeatSwitch shows them compiled as 0), so both images are equal.
    const Images off = Compile(Replaced(Pargen_A, "<CAN_EN_HB>1", "<CAN_EN_HB>0"), Request_Xml(Row(Read_1)), "");
    const Images other = Compile(
        ParGen_Xml("<CAN_Baud>5</CAN_Baud><CAN_EN_HB>0</CAN_EN_HB><CAN_COB_HB>0x123</CAN_COB_HB><CAN_NB_HB>8</CAN_NB_HB>"
                   "<Baudrate>4</Baudrate><Parita>2</Parita><Time_Out>0x1F4</Time_Out><Delay_Cyclic>50</Delay_Cyclic>"),
        Request_Xml(Row(R"(COB="385" CAN_Type="0" ID_Modbus="1" Address_Word="$0" Type="2" Quantity="4" CycTime="0x3E8" Max_Error="3" Mnemonic="A different text altogether")")),
        "");
    EXPECT_TRUE(Compare_Images(off.Pair(), other.Pair()).empty());

    // 65538 is 0x10002, so its low 16 bits are 2, as in Write_1. The quantity is not 1, so the
    // function stays a multiple write and the image is unchanged.
    const Images quantity = Compile(Pargen_A, Request_Xml(Row(Read_1) + Row(Read_2)),
                                    Request_Xml(Row(R"(COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="65538" Mnemonic="")")));
    EXPECT_TRUE(Compare_Images(a.Pair(), quantity.Pair()).empty());
}

TEST(Image_Diff, ChangedFieldsAndWholeRowsWithTheValuesAsTheWindowsShowThem)
{
    const Images a = Example();
    std::string pargen_b = Pargen_A;
    // "Type_HB>0" matches only CAN_COB_Type_HB, and "0x701" only the heartbeat COB. b also keeps
    // just one read row and gains a second write row.
    for (const auto& [from, to] : {std::pair{"<CAN_Baud>5", "<CAN_Baud>9"}, std::pair{"<Parita>2", "<Parita>0"},
                                   std::pair{"0x701", "0x18FF0001"}, std::pair{"Type_HB>0", "Type_HB>1"}})
        pargen_b = Replaced(pargen_b, from, to);
    const Images b = Compile(
        pargen_b,
        Request_Xml(Row(R"(COB="0x1FFFFFFF" CAN_Type="1" ID_Modbus="1" Address_Word="65535" Type="2" Quantity="4" CycTime="1000000" Max_Error="3" Mnemonic="Temp")")),
        Request_Xml(Row(Write_1) + Row(R"(COB="0x202" CAN_Type="0" ID_Modbus="247" Address_Word="0" Type="0" Quantity="64" Mnemonic="new")")));

    using enum Image_Area;
    // Each change lists its area, row (0 for parameters), field, window label, catalogue entry,
    // and the text on each side. Row 1's unchanged ID_Modbus, Type, Quantity and Max_Error are not
    // named. A whole row present on one side only is one "row" change, with entry 0 and nullopt on
    // the side that lacks it.
    const std::vector<Image_Change> expected = {
        {Parameters, 0, "CAN_Baud", "Baudrate", 405, "125000", "1000000"},
        {Parameters, 0, "CAN_COB_HB", "HB CobID", 409, "0x701", "0x18FF0001"},
        {Parameters, 0, "CAN_COB_Type_HB", "HB CAN Type", 410, "CAN 2.0A", "CAN 2.0B"},
        {Parameters, 0, "Parita", "Parity", 416, "EVEN", "NONE"},
        {Read_Requests, 1, "COB", "COB-ID", 507, "0x181", "0x1FFFFFFF"},
        {Read_Requests, 1, "CAN_Type", "CAN Type", 508, "CAN 2.0A (11 bits)", "CAN 2.0B (29 bits)"},
        {Read_Requests, 1, "Address_Word", "Register Address", 510, "0", "65535"},
        {Read_Requests, 1, "CycTime", "Cyclic Time", 515, "1000", "1000000"},
        {Read_Requests, 2, "row", "Row", 0,
         "COB=0x182, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=2, Address_Word=8, Type=Coil Status, Quantity=16, "
         "CycTime=0, Max_Error=0",
         std::nullopt},
        {Write_Requests, 2, "row", "Row", 0, std::nullopt,
         "COB=0x202, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=247, Address_Word=0, Type=Coil Status, Quantity=64"},
    };
    const std::vector<Image_Change> changes = Compare_Images(a.Pair(), b.Pair());
    EXPECT_EQ(changes, expected);
    // In the other direction the removed read row becomes an added one and vice versa, because
    // only a and b swap.
    EXPECT_EQ(Compare_Images(b.Pair(), a.Pair()), Swapped(expected));

    // Changes are grouped under one heading per area. A missing b prints as "removed" and a
    // missing a as "added", followed by the row's summary.
    EXPECT_EQ(Changes_Text(changes),
              "Parameters\n"
              "  CAN_Baud (Baudrate): 125000 -> 1000000\n"
              "  CAN_COB_HB (HB CobID): 0x701 -> 0x18FF0001\n"
              "  CAN_COB_Type_HB (HB CAN Type): CAN 2.0A -> CAN 2.0B\n"
              "  Parita (Parity): EVEN -> NONE\n"
              "Read requests\n"
              "  row 1, COB (COB-ID): 0x181 -> 0x1FFFFFFF\n"
              "  row 1, CAN_Type (CAN Type): CAN 2.0A (11 bits) -> CAN 2.0B (29 bits)\n"
              "  row 1, Address_Word (Register Address): 0 -> 65535\n"
              "  row 1, CycTime (Cyclic Time): 1000 -> 1000000\n"
              "  row 2 removed: COB=0x182, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=2, Address_Word=8, Type=Coil Status, "
              "Quantity=16, CycTime=0, Max_Error=0\n"
              "Write requests\n"
              "  row 2 added: COB=0x202, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=247, Address_Word=0, Type=Coil Status, "
              "Quantity=64\n");
    // The count text is singular for 1 and has its own wording for 0. An empty change list gives
    // empty text.
    EXPECT_EQ(Changes_Count_Text(changes.size()), "10 differences.");
    EXPECT_EQ(Changes_Count_Text(1), "1 difference.");
    EXPECT_EQ(Changes_Count_Text(0), "No differences.");
    EXPECT_EQ(Changes_Text({}), "");

    // Parameter changes carry no "row" key. The extra arguments rename the "a" and "b" keys, and a
    // side without a value becomes JSON null.
    EXPECT_EQ(Change_Json(changes[0]).Str(),
              R"({"area":"parameters","field":"CAN_Baud","label":"Baudrate","a":"125000","b":"1000000"})");
    EXPECT_EQ(Change_Json(changes[8], "device", "file").Str(),
              R"({"area":"read_requests","row":2,"field":"row","label":"Row","device":"COB=0x182, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=2, Address_Word=8, Type=Coil Status, Quantity=16, CycTime=0, Max_Error=0","file":null})");
}

// The request count and the heartbeat switch, which the images hold without a field of their own.
TEST(Image_Diff, RequestCountAndHeartbeatSwitch)
{
    // The "off" side has one read row and the heartbeat off; "on" has no request files. The switch
    // is named CAN_EN_HB with off/on values. The heartbeat fields that "off" compiled as zero each
    // differ, N_Polls drops from 1 to 0, and the read row is removed.
    const Images on = Compile(Pargen_A, "", "");
    const Images off = Compile(Replaced(Pargen_A, "<CAN_EN_HB>1", "<CAN_EN_HB>0"), Request_Xml(Row(Read_1)), "");
    const std::vector<Image_Change> changes = Compare_Images(off.Pair(), on.Pair());
    std::vector<std::string> fields;
    for (const Image_Change& c : changes) fields.push_back(c.field + "=" + c.a.value_or("-") + ">" + c.b.value_or("-"));
    EXPECT_EQ(fields, (std::vector<std::string>{"CAN_EN_HB=off>on", "CAN_COB_Time=0>500", "CAN_COB_HB=0x0>0x701",
                                                "CAN_NB_HB=0>2", "CAN_Data_HB=>05 7F", "N_Polls=1>0", "row=" +
                                                Row_Summary(Record_Fields(Request_Kind::Read, off.polls)) + ">-"}));
    // An empty value is quoted as "" in the printed line, so an empty side stays visible.
    EXPECT_NE(Change_Line(changes[4]).find("CAN_Data_HB (HB Data Message (HEX)): \"\" -> 05 7F"), std::string::npos)
        << Change_Line(changes[4]);
}

// A write's function says single or multiple by its quantity: a new quantity is one change,
// and a function that does not go with its quantity is named with the quantity.
TEST(Image_Diff, WriteFunctionFollowsItsQuantity)
{
    // The single write (quantity 1) and Write_1 (quantity 2) also differ in the function byte,
    // single against multiple. Yet only Quantity is named, because single or multiple follows from
    // the quantity.
    const std::string one = R"(COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="1" Mnemonic="")";
    const Images single = Compile("", "", Request_Xml(Row(one)));
    const Images multiple = Compile("", "", Request_Xml(Row(Write_1)));
    EXPECT_EQ(Compare_Images(single.Pair(), multiple.Pair()),
              (std::vector<Image_Change>{{Image_Area::Write_Requests, 1, "Quantity", "N\u00B0 Register", 612, "1", "2"}}));

    Images odd = multiple;
    // No read rows are compiled here, so record 0 is the write. Function 6 is a single write and
    // does not go with quantity 2, so the quantity is shown with "(single write)".
    odd.polls[Request_Offset::Func] = 6;
    EXPECT_EQ(Compare_Images(odd.Pair(), multiple.Pair()),
              (std::vector<Image_Change>{{Image_Area::Write_Requests, 1, "Quantity", "N\u00B0 Register", 612,
                                          "2 (single write)", "2"}}));
    // 65537 is cut to 1 in 16 bits but stays a multiple write. Type 0 turns the row into coils, so
    // both Type and Quantity are named, the latter as "1 (multiple write)".
    const Images cut = Compile("", "", Request_Xml(Row(
        R"(COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="0" Quantity="65537" Mnemonic="")")));
    EXPECT_EQ(Compare_Images(single.Pair(), cut.Pair()),
              (std::vector<Image_Change>{{Image_Area::Write_Requests, 1, "Type", "Type", 611, "Holding Register", "Coil Status"},
                                         {Image_Area::Write_Requests, 1, "Quantity", "N\u00B0 Register", 612, "1",
                                          "1 (multiple write)"}}));
}

// Bytes that no configuration compiles to, as a device or a damaged file may hold them: each
// is one change, named.
TEST(Image_Diff, BytesNoCompileWritesAreNamed)
{
    const Images good = Example();
    // Rewrites the checksum after a parameter byte is damaged, so only the damaged field is named
    // and no checksum change is added. The record cases need no such step, since the checksum is
    // stored in pg and computed from pg.
    auto fix_checksum = [](Images& i) { Put_Le32(i.pg, Parameter_Offset::Checksum, Parameter_Image_Sum(i.pg)); };
    struct Case {
        const char* name;
        std::function<void(Images&)> damage;
        Image_Change expected;
    };
    using enum Image_Area;
    const Case cases[] = {
        {"reserved parameter byte", [&](Images& i) { i.pg[100] = 7; fix_checksum(i); },
         {Parameters, 0, "Reserved", "Reserved bytes", 0, "all 0", "byte 100 = 0x07"}},
        {"wrong checksum", [](Images& i) { i.pg[Parameter_Offset::Checksum] ^= 1; },
         {Parameters, 0, "Checksum", "Checksum", 0, "correct", "wrong: stored 1373, sum of the bytes 1372"}},
        {"second CAN bit rate", [&](Images& i) { Put_Le32(i.pg, 4, 250000); fix_checksum(i); },
         {Parameters, 0, "CAN_Baud", "Baudrate", 405, "125000", "125000, second copy 250000"}},
        {"heartbeat byte beyond its count", [&](Images& i) { i.pg[Parameter_Offset::HB_Data + 3] = 1; fix_checksum(i); },
         {Parameters, 0, "CAN_Data_HB", "HB Data Message (HEX)", 412, "05 7F", "05 7F 00 01"}},
        {"parity outside the list", [&](Images& i) { i.pg[Parameter_Offset::Parity] = 9; fix_checksum(i); },
         {Parameters, 0, "Parita", "Parity", 416, "EVEN", "9"}},
        {"read function outside the list", [](Images& i) { i.polls[Request_Offset::Func] = 7; },
         {Read_Requests, 1, "Type", "Type", 511, "Holding Register", "function 7"}},
        {"record reserved byte", [](Images& i) { i.polls[32 + 20] = 1; },
         {Read_Requests, 2, "Reserved", "Reserved bytes", 0, "all 0", "byte 20 = 0x01"}},
        {"write with a cycle time", [](Images& i) { i.polls[64 + Request_Offset::CycTime] = 5; },
         {Write_Requests, 1, "CycTime", "Cyclic Time", 0, "0", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy of the good images, so the damages do not add up. The
        // trace names the case on failure.
        Images damaged = good;
        c.damage(damaged);
        EXPECT_EQ(Compare_Images(good.Pair(), damaged.Pair()), std::vector<Image_Change>{c.expected});
    }
}

// Every byte of both images belongs to some field: changing any one of them is seen.
TEST(Image_Diff, NoByteEscapesTheComparison)
{
    const Images good = Example();
    // Flips the lowest and the highest bit of every byte in both images, one at a time. Each flip
    // must produce at least one change.
    for (Bytes Images::*image : {&Images::pg, &Images::polls})
        for (std::size_t at = 0; at < (good.*image).size(); ++at)
            for (const std::uint8_t flip : {0x01, 0x80}) {
                Images changed = good;
                (changed.*image)[at] ^= flip;
                EXPECT_FALSE(Compare_Images(good.Pair(), changed.Pair()).empty())
                    << (image == &Images::pg ? "bank_PG.bin" : "bank_Polls.bin") << " byte " << at;
            }
}

TEST(Image_Diff, WrongSizesAreRefused)
{
    const Images good = Example();
    // One byte short in either image is refused with invalid_argument rather than compared.
    const Bytes short_pg(good.pg.begin(), good.pg.end() - 1), cut_polls(good.polls.begin(), good.polls.end() - 1);
    EXPECT_THROW(Compare_Images({short_pg, good.polls}, good.Pair()), std::invalid_argument);
    EXPECT_THROW(Compare_Images(good.Pair(), {good.pg, cut_polls}), std::invalid_argument);
}

TEST(Image_Diff, Firmware)
{
    // The first difference is at offset 2 for both b (3 against 9) and c, which ends there. Equal
    // firmware gives no change. Otherwise the change reports both sizes and the byte at the first
    // differing offset, or "ends before it" for the shorter side.
    const Bytes a = {1, 2, 3, 4}, b = {1, 2, 9, 4, 5}, c = {1, 2};
    EXPECT_FALSE(Compare_Firmware(a, a));
    EXPECT_EQ(Compare_Firmware(a, b),
              (Image_Change{Image_Area::Firmware, 0, "firmware", "Firmware", 0, "4 bytes, at offset 0x00000002: 0x03",
                            "5 bytes, at offset 0x00000002: 0x09"}));
    const std::optional<Image_Change> shorter = Compare_Firmware(a, c);
    ASSERT_TRUE(shorter);
    EXPECT_EQ(Change_Line(*shorter),
              "firmware: 4 bytes, at offset 0x00000002: 0x03 -> 2 bytes, at offset 0x00000002: ends before it");
    // Like parameter changes, the firmware change has no row in its JSON.
    EXPECT_EQ(Change_Json(*shorter).Str().find("\"row\""), std::string::npos);
}

// The labels beside the fields are the windows' own built-in texts.
TEST(Image_Diff, LabelsAreTheCatalogueTexts)
{
    Message_Catalogue catalogue;
    catalogue.Load_Builtin();
    const Images images = Example();
    std::vector<Image_Field> fields = Parameter_Fields(images.pg);
    for (const Request_Kind kind : {Request_Kind::Read, Request_Kind::Write}) {
        // Only the first record's bytes are read, for both kinds, to collect the labelled fields
        // of each kind.
        const std::vector<Image_Field> row = Record_Fields(kind, std::span(images.polls).first(Request_Record_Bytes));
        fields.insert(fields.end(), row.begin(), row.end());
    }
    int labelled = 0;
    for (const Image_Field& f : fields)
        if (f.label_entry != 0) {
            ++labelled;
            EXPECT_EQ(catalogue.Get(f.label_entry), f.label) << f.name;
        }
    EXPECT_EQ(labelled, 11 + 8 + 6);
}

} // namespace
