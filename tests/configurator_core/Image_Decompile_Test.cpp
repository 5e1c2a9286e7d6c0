#include "Configuration_Fixture.h"

#include "Image_Decompile.h"
#include "Image_Checks.h"
#include "Image_Dump.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace config_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two images a compile gives, copied out so they outlive the compiler that made them.
struct Images {
    Bytes pg, polls;
};

// One test configuration: the texts of the three files, plus a name for SCOPED_TRACE.
struct Source {
    const char* name;
    std::string pargen, var, var2;   // an empty text: no such file
};

std::string ParGen_Xml(const std::string& elements)
{
    return "<General_Parameter>" + elements + "</General_Parameter><!--SW_VERSION = 2.000-->";
}

std::string Read_Row(const std::string& attributes) { return "<row " + attributes + "/>"; }

// Compiles whatever files the folder holds, then copies both images out before the compiler is
// destroyed at the end of the function.
Images Compile(const std::filesystem::path& dir)
{
    const auto compiler = std::make_unique<Bin_Compiler>();
    compiler->Create_Bin(Configuration_Files(dir));
    return {{compiler->PG_Image().begin(), compiler->PG_Image().end()},
            {compiler->Polls_Image().begin(), compiler->Polls_Image().end()}};
}

// Writes only the texts that are not empty, so a case can leave out any file, or all three.
Images Compile(const Source& source)
{
    Temp_Folder dir;
    if (!source.pargen.empty()) Write_Text(dir / "ParGen.xml", source.pargen);
    if (!source.var.empty()) Write_Text(dir / "var.xml", source.var);
    if (!source.var2.empty()) Write_Text(dir / "var2.xml", source.var2);
    return Compile(dir.Path());
}

// Decompiles into a fresh folder and compiles that folder again.
Images Round_Trip(const Images& images)
{
    Temp_Folder dir;
    const Decompiled_Configuration configuration = Decompile_Images(images.pg, images.polls);
    Write_Text(dir / "ParGen.xml", configuration.ParGen_Xml);
    Write_Text(dir / "var.xml", configuration.Var_Xml);
    Write_Text(dir / "var2.xml", configuration.Var2_Xml);
    return Compile(dir.Path());
}

// Repeats pattern count times, with every # replaced by the row's index. For example, Rows(2,
// "<row COB=\"#\"/>") gives COB="0" and then COB="1", wrapped by Request_Xml.
std::string Rows(int count, const std::string& pattern)
{
    std::string rows;
    for (int i = 0; i < count; ++i) {
        std::string row = pattern;
        // Each search starts again from the front; this ends because the digits put in never
        // contain #.
        for (std::size_t at = row.find('#'); at != std::string::npos; at = row.find('#'))
            row.replace(at, 1, std::to_string(i));
        rows += row;
    }
    return Request_Xml(rows);
}

// The worked example: heartbeat on with two data bytes, one read row and one write row. Its images
// are the good base that the refusal test damages and that the file-writing test writes.
const std::string Example_ParGen = ParGen_Xml(
    "<CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
    "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
    "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita>"
    "<Time_Out>500</Time_Out><Delay_Cyclic>50</Delay_Cyclic>");
const std::string Example_Var = Request_Xml(Read_Row(
    R"(COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp")"));
const std::string Example_Var2 = Request_Xml(Read_Row(
    R"(COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set")"));

// Builds a ParGen.xml with only heartbeat elements. type is a whole element or an empty text, so a
// case can leave CAN_COB_Type_HB out, and time is 250 unless a case passes its own element or an
// empty text.
std::string HB(const std::string& en, const std::string& cob, const std::string& type, const std::string& nb,
               const std::string& data, const std::string& time = "<CAN_COB_Time>250</CAN_COB_Time>")
{
    return ParGen_Xml("<CAN_EN_HB>" + en + "</CAN_EN_HB><CAN_COB_HB>" + cob + "</CAN_COB_HB>" + type +
                      "<CAN_NB_HB>" + nb + "</CAN_NB_HB><CAN_Data_HB>" + data + "</CAN_Data_HB>" + time);
}

const Source Cases[] = {
    {"worked example", Example_ParGen, Example_Var, Example_Var2},
    {"no files at all", "", "", ""},
    {"500 + 500 rows",
     ParGen_Xml("<CAN_Baud>7</CAN_Baud>"),
     Rows(500, R"(<row COB="#" CAN_Type="1" ID_Modbus="247" Address_Word="65535" Type="3" Quantity="4" CycTime="1000000" Max_Error="9" Mnemonic="m"/>)"),
     Rows(500, R"(<row COB="#" CAN_Type="0" ID_Modbus="1" Address_Word="#" Type="0" Quantity="64" Mnemonic=""/>)")},
    {"heartbeat off with heartbeat elements", HB("0", "0x701", "", "2", "05 7F"), "", ""},
    {"heartbeat on, 29-bit, eight bytes",
     HB("1", "0x18FF0001", "<CAN_COB_Type_HB>1</CAN_COB_Type_HB>", "8", "01 23 45 67 89 ab cd EF"), "", ""},
    {"heartbeat on with all fields zero", HB("1", "0", "", "0", "", "<CAN_COB_Time>0</CAN_COB_Time>"), "", ""},
    {"heartbeat time missing gives 1000", HB("1", "5", "", "1", "FF", ""), "", ""},
    {"heartbeat odd tokens: a bad third token keeps two bytes", HB("1", "0x80", "", "3", "  AA   bb ZZ "), "", ""},
    {"heartbeat tokens with leading zeros and runs of blanks", HB("1", "1", "", "2", "000a     0FF"), "", ""},
    {"heartbeat count above eight", HB("1", "1", "", "9", "1 2 3 4 5 6 7 8 9"), "", ""},
    {"heartbeat count that is not a number", HB("1", "1", "", "many", "11"), "", ""},
    {"heartbeat count negative", HB("1", "1", "", "-1", "11"), "", ""},
    {"heartbeat token count short of the count", HB("1", "1", "", "3", "11 22"), "", ""},
    {"heartbeat COB-ID -1, 11-bit", HB("1", "-1", "<CAN_COB_Type_HB>0</CAN_COB_Type_HB>", "1", "01"), "", ""},
    {"heartbeat 29-bit mark on a COB-ID that has bit 31", HB("1", "0x80000001", "<CAN_COB_Type_HB>1</CAN_COB_Type_HB>", "1", "01"), "", ""},
    {"heartbeat time and count huge",
     HB("1", "0x7FF", "", "0xFFFFFFFF", "", "<CAN_COB_Time>0x80000000</CAN_COB_Time>"), "", ""},
    {"bit-rate index outside the list, letters, odd parity and times",
     ParGen_Xml("<CAN_Baud>12</CAN_Baud><Baudrate>letters</Baudrate><Parita>7</Parita>"
                "<Time_Out>-1</Time_Out><Delay_Cyclic>0xFFFFFFFF</Delay_Cyclic>"),
     "", ""},
    {"every bit-rate index of both lists (0 and 0)", ParGen_Xml("<CAN_Baud>0</CAN_Baud><Baudrate>0</Baudrate><Parita>-1</Parita>"), "", ""},
    {"CAN_Baud missing, Baudrate 12", ParGen_Xml("<Baudrate>12</Baudrate><Time_Out> 7</Time_Out>"), "", ""},
    {"every function code",
     "",
     Request_Xml(Read_Row(R"(COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" CycTime="0")") +
                 Read_Row(R"(COB="2" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" CycTime="0")") +
                 Read_Row(R"(COB="3" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="1" CycTime="0")") +
                 Read_Row(R"(COB="4" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="3" Quantity="1" CycTime="0")") +
                 Read_Row(R"(COB="5" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="7" Quantity="1" CycTime="0")")),
     Request_Xml(Read_Row(R"(COB="6" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic="")") +
                 Read_Row(R"(COB="7" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="8" Mnemonic="")") +
                 Read_Row(R"(COB="8" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" Mnemonic="")") +
                 Read_Row(R"(COB="9" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="5" Quantity="3" Mnemonic="")"))},
    {"values the window never writes",
     "",
     Request_Xml(Read_Row(R"(COB="0xFFFFFFFF" CAN_Type="1" ID_Modbus="300" Address_Word="-1" Type="-4" Quantity="70000" CycTime="-1" Max_Error="junk")") +
                 Read_Row(R"(COB="0x7FF" CAN_Type="2" ID_Modbus="0" Address_Word="$10" Type="2" Quantity="0" CycTime="0x1FFFFFFFF")") +
                 Read_Row(R"(COB="4294967296" CAN_Type="-1" ID_Modbus="-1" Address_Word="65536" Type="3" Quantity="-1" CycTime="5" Max_Error="-2")")),
     Request_Xml(Read_Row(R"(COB="-1" CAN_Type="1" ID_Modbus="1" Address_Word="0" Type="0" Quantity="65537")") +
                 Read_Row(R"(COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="9" Quantity="65537")") +
                 Read_Row(R"(COB="2" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="0")"))},
    {"only write requests", "", "", Example_Var2},
};

TEST(Image_Decompile, CompilingTheDecompiledFolderGivesBackBothImages)
{
    for (const Source& source : Cases) {
        SCOPED_TRACE(source.name);
        const Images images = Compile(source);
        const Images again = Round_Trip(images);
        EXPECT_EQ(again.pg, images.pg);
        EXPECT_EQ(again.polls, images.polls);
    }
}

// Configurations drawn from awkward texts for every value the compiler reads.
TEST(Image_Decompile, RandomConfigurationsRoundTrip)
{
    // The fixed seed replays the same 200 configurations on every run; the trace carries all three
    // texts of a failing round.
    std::mt19937 random(20240614);
    // The numbers cover signs, hex in both 0x and $ notation, a leading blank, the 32-bit signed
    // and unsigned limits, and values just past 255 and 65535.
    const std::vector<std::string> numbers = {"0", "1", "2", "3", "4", "7", "8", "9", "12", "-1", "0x7FF",
                                              "0x80000000", "0xFFFFFFFF", "65537", "255", "256", "$1F", " 5",
                                              "2147483647", "-2147483648", "1000000"};
    const std::vector<std::string> texts = {"", "x", "00", "AA BB", "  1  2  3 ", "ff ff ff ff ff ff ff ff", "0x10", "100"};
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    // Each element is left out a quarter of the time, holds a free text a quarter of the time, and
    // holds a number half of the time.
    auto element = [&](const char* name) {
        const unsigned roll = random() % 4;
        if (roll == 0) return std::string();   // missing
        return "<" + std::string(name) + ">" + (roll == 1 ? pick(texts) : pick(numbers)) + "</" + name + ">";
    };
    for (int round = 0; round < 200; ++round) {
        Source source{"random", "", "", ""};
        // One round in five has no ParGen.xml at all. Otherwise CAN_EN_HB is always present and is
        // 1 in two rounds out of three.
        if (random() % 5) {
            std::string elements = "<CAN_EN_HB>" + std::string(random() % 3 ? "1" : "0") + "</CAN_EN_HB>";
            for (const char* name : {"CAN_Baud", "CAN_COB_Time", "CAN_COB_HB", "CAN_COB_Type_HB", "CAN_NB_HB",
                                     "CAN_Data_HB", "Baudrate", "Parita", "Time_Out", "Delay_Cyclic"})
                elements += element(name);
            source.pargen = ParGen_Xml(elements);
        }
        std::string reads, writes;
        // Zero to five read rows and zero to five write rows, each attribute drawn from the number
        // list; only Max_Error draws from the texts.
        for (int i = static_cast<int>(random() % 6); i > 0; --i)
            reads += "<row COB=\"" + pick(numbers) + "\" CAN_Type=\"" + pick(numbers) + "\" ID_Modbus=\"" + pick(numbers) +
                     "\" Address_Word=\"" + pick(numbers) + "\" Type=\"" + pick(numbers) + "\" Quantity=\"" +
                     pick(numbers) + "\" CycTime=\"" + pick(numbers) + "\" Max_Error=\"" + pick(texts) + "\"/>";
        for (int i = static_cast<int>(random() % 6); i > 0; --i)
            writes += "<row COB=\"" + pick(numbers) + "\" CAN_Type=\"" + pick(numbers) + "\" ID_Modbus=\"" +
                      pick(numbers) + "\" Address_Word=\"" + pick(numbers) + "\" Type=\"" + pick(numbers) +
                      "\" Quantity=\"" + pick(numbers) + "\"/>";
        // var.xml and var2.xml are always written, even with no rows, because Request_Xml("") is
        // not an empty text.
        source.var = Request_Xml(reads);
        source.var2 = Request_Xml(writes);
        SCOPED_TRACE(source.pargen + "\n" + source.var + "\n" + source.var2);
        const Images images = Compile(source);
        const Images again = Round_Trip(images);
        // ASSERT ends the test at the first round that fails, so one fault does not repeat over
        // the remaining rounds.
        ASSERT_EQ(again.pg, images.pg);
        ASSERT_EQ(again.polls, images.polls);
    }
}

TEST(Image_Decompile, RequestsSplitByFunctionCodeWithTheirCANTypeAndNoMnemonics)
{
    // There is no ParGen.xml, one read row with a hex Address_Word and a mnemonic, and the example
    // write row.
    const Images images = Compile(Source{"", "", Request_Xml(Read_Row(
        R"(COB="0x18FF0001" CAN_Type="1" ID_Modbus="3" Address_Word="0x1234" Type="1" Quantity="16" CycTime="100" Max_Error="2" Mnemonic="Lost")")),
                                         Example_Var2});
    const Decompiled_Configuration c = Decompile_Images(images.pg, images.polls);
    EXPECT_EQ(c.read_rows, 1);
    EXPECT_EQ(c.write_rows, 1);
    EXPECT_EQ(c.Var_Xml, Request_Xml(Read_Row(
        R"(COB="0x18FF0001" CAN_Type="1" ID_Modbus="3" Address_Word="4660" Type="1" Quantity="16" CycTime="100" Max_Error="2" Mnemonic="")")));
    EXPECT_EQ(c.Var2_Xml, Request_Xml(Read_Row(
        R"(COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="")")));
    EXPECT_NE(c.ParGen_Xml.find("<CAN_EN_HB>0</CAN_EN_HB>"), std::string::npos) << c.ParGen_Xml;
}

// Images no configuration compiles to are refused with the file and the place.
TEST(Image_Decompile, RefusesImagesTheCompilerCannotProduce)
{
    const Images good = Compile(Source{"", Example_ParGen, Example_Var, Example_Var2});
    // Recomputes the checksum over the damaged image and stores it low byte first in bytes 2044 to
    // 2047. The field check, not the checksum check, then reports the damage.
    auto set_checksum = [](Bytes& pg) {
        const std::uint32_t sum = Parameter_Image_Sum(pg);
        for (int i = 0; i < 4; ++i) pg[2044 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(Images&)> damage;
        std::string expected;   // part of the error text
    };
    // Each case damages a copy of the worked example's images and expects a part of the error
    // text. Flipping bit 0 of byte 2044 turns the stored sum 1371 into 1370. The example has one
    // read and one write record of 32 bytes each, so the count is 2, one extra byte gives 65, and
    // byte 20 of record 1 is offset 52. Cases that change the parameter image fields re-sign it so
    // the checksum still holds.
    const Case cases[] = {
        {"short parameter image", [](Images& i) { i.pg.resize(100); }, "\"bank_PG.bin\": wrong size: 100 bytes, expected 2048"},
        {"wrong checksum", [](Images& i) { i.pg[2044] ^= 1; }, "\"bank_PG.bin\": checksum wrong: stored 1370, computed 1371"},
        {"CAN bit rate not in the list", [&](Images& i) { i.pg[0] = 1; i.pg[4] = 1; set_checksum(i.pg); }, "CAN bit rate 124929 is not one of the list"},
        {"second bit rate differs", [&](Images& i) { i.pg[4] = 0; set_checksum(i.pg); }, "second CAN bit rate"},
        {"baud rate not in the list", [&](Images& i) { i.pg[8] = 1; set_checksum(i.pg); }, "Modbus baud rate 19201"},
        {"reserved byte", [&](Images& i) { i.pg[1000] = 7; set_checksum(i.pg); },
         "offset 1000 holds 0x07 where the compiler always writes 0; no configuration compiles to this image"},
        {"request count", [&](Images& i) { i.pg[36] = 3; set_checksum(i.pg); }, "request count 3 differs from the 2 records"},
        {"heartbeat data beyond its count", [&](Images& i) { i.pg[58] = 1; set_checksum(i.pg); },
         "heartbeat data beyond its byte count 2: offset 58"},
        {"request image not whole records", [](Images& i) { i.polls.push_back(0); }, "\"bank_Polls.bin\": wrong size: 65 bytes"},
        {"record reserved byte", [](Images& i) { i.polls[32 + 20] = 1; }, "record 1, offset 52 holds 0x01"},
        {"function code 7", [](Images& i) { i.polls[9] = 7; }, "record 0, function code 7 is none the compiler writes"},
        {"single write with quantity 2", [](Images& i) { i.polls[32 + 9] = 6; }, "record 1, function 6 with a quantity of 2"},
        {"write with a cycle time", [](Images& i) { i.polls[32 + 4] = 1; }, "record 1, a write request with a cycle time"},
        {"read after write", [](Images& i) { std::swap_ranges(i.polls.begin(), i.polls.begin() + 32, i.polls.begin() + 32); },
         "record 1, a read request (function 3) follows the write requests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the good images.
        Images images = good;
        c.damage(images);
        try {
            Decompile_Images(images.pg, images.polls);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(Image_Decompile, WritesAllThreeFilesOrNone)
{
    const Images images = Compile(Source{"", Example_ParGen, Example_Var, Example_Var2});
    const Decompiled_Configuration c = Decompile_Images(images.pg, images.polls);
    Temp_Folder scratch;
    const std::filesystem::path dir = scratch / "new" / "Plant";
    EXPECT_TRUE(Decompiled_Files_Present(dir).empty());
    Write_Decompiled(dir, c, images.pg, images.polls);
    EXPECT_EQ(Read_Text(dir / "ParGen.xml"), c.ParGen_Xml);
    EXPECT_EQ(Read_Text(dir / "var.xml"), c.Var_Xml);
    EXPECT_EQ(Read_Text(dir / "var2.xml"), c.Var2_Xml);
    EXPECT_EQ(Decompiled_Files_Present(dir).size(), 3u);
    // The written folder compiles back to the same parameter image.
    EXPECT_EQ(Compile(dir).pg, images.pg);

    // A read-only var2.xml: nothing is replaced, not even the two files before it.
    Write_Text(dir / "ParGen.xml", "old");
    std::filesystem::permissions(dir / "var2.xml", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_THROW(Write_Decompiled(dir, c, images.pg, images.polls), std::runtime_error);
    EXPECT_EQ(Read_Text(dir / "ParGen.xml"), "old");
    // Write permission is given back, so the next failure comes from var.xml alone.
    std::filesystem::permissions(dir / "var2.xml", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    // A folder in the place of var.xml: ParGen.xml, written before it, stays as it was too.
    std::filesystem::remove(dir / "var.xml");
    std::filesystem::create_directory(dir / "var.xml");
    try {
        Write_Decompiled(dir, c, images.pg, images.polls);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("var.xml\": it is a folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read_Text(dir / "ParGen.xml"), "old");
    // The folder standing in var.xml's place is still empty: nothing was written into it.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "var.xml"));

    // Images that do not belong to the configuration are never written as it.
    Bytes other = images.polls;
    // One changed byte makes the request image differ from what c describes. The call throws
    // logic_error, and the target folder is not even created.
    other[12] = 9;
    EXPECT_THROW(Write_Decompiled(scratch / "other", c, images.pg, other), std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(scratch / "other"));
}

} // namespace
