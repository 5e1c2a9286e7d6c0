#include "Configuration_Fixture.h"

#include "ParGen_File.h"
#include "ULanguage.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

#include <map>

using namespace config_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes of an image built from (offset, bytes) pieces over zeros.
Bytes Image(std::size_t size, const std::map<std::size_t, Bytes>& pieces)
{
    Bytes image(size, 0);
    for (const auto& [offset, bytes] : pieces)
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    return image;
}

std::uint32_t U32_At(const Bytes& image, std::size_t offset)
{
    return image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 |
           static_cast<std::uint32_t>(image[offset + 3]) << 24;
}

std::string ParGen_Xml(const std::string& elements)
{
    return "<General_Parameter>" + elements + "</General_Parameter><!--SW_VERSION = 2.000-->";
}

const std::string Example_ParGen = ParGen_Xml(
    "<CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
    "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
    "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita>"
    "<Time_Out>500</Time_Out><Delay_Cyclic>50</Delay_Cyclic>");
const std::string Example_Var = Request_Xml(
    R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)");
const std::string Example_Var2 = Request_Xml(
    R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)");

class Compiler_Test : public ::testing::Test {
protected:
    std::filesystem::path PG() const { return dir / "bin" / "bank_PG.bin"; }
    std::filesystem::path Polls() const { return dir / "bin" / "bank_Polls.bin"; }
    void Write(const std::string& name, const std::string& text) { Write_Text(dir / name, text); }

    // Builds in memory only.
    Bin_Compiler& Build()
    {
        compiler->Create_Bin(Configuration_Files(dir.Path()));
        return *compiler;
    }

    Temp_Folder dir;
    std::unique_ptr<Bin_Compiler> compiler = std::make_unique<Bin_Compiler>();
};

TEST_F(Compiler_Test, WorkedExampleGivesTheDocumentedBytes)
{
    Write("ParGen.xml", Example_ParGen);
    Write("var.xml", Example_Var);
    Write("var2.xml", Example_Var2);
    Compile_Configuration(dir.Path());

    const Bytes expected_pg = Image(2048, {
        {0, {0x48, 0xE8, 0x01, 0x00}},  {4, {0x48, 0xE8, 0x01, 0x00}},
        {8, {0x00, 0x4B, 0x00, 0x00}},  {12, {0x02, 0x00, 0x00, 0x00}},
        {28, {0xF4, 0x01, 0x00, 0x00}}, {32, {0x32, 0x00, 0x00, 0x00}},
        {36, {0x02, 0x00, 0x00, 0x00}}, {52, {0x01, 0x07, 0x00, 0x00}},
        {56, {0x05, 0x7F, 0, 0, 0, 0, 0, 0}},
        {64, {0x02, 0x00, 0x00, 0x00}}, {68, {0xF4, 0x01, 0x00, 0x00}},
        {2044, {0x5B, 0x05, 0x00, 0x00}},
    });
    EXPECT_EQ(Read_Bytes(PG()), expected_pg);

    const Bytes expected_polls = Image(64, {
        {0, {0x81, 0x01, 0x00, 0x00}},  {4, {0xE8, 0x03, 0x00, 0x00}},
        {8, {0x01, 0x03, 0x00, 0x00, 0x04, 0x00}},
        {24, {0x03, 0x00, 0x00, 0x00}},
        {32, {0x01, 0x02, 0x00, 0x00}},
        {40, {0x01, 0x10, 0x10, 0x00, 0x02, 0x00}},
    });
    EXPECT_EQ(Read_Bytes(Polls()), expected_polls);
}

TEST_F(Compiler_Test, ConfigurationWithoutFilesGivesInitialValues)
{
    Compile_Configuration(dir.Path());   // also creates the missing bin folder
    // 250000 bit/s, as every such configuration has always compiled.
    const Bytes expected = Image(2048, {
        {0, {0x90, 0xD0, 0x03, 0x00}},  {4, {0x90, 0xD0, 0x03, 0x00}},
        {8, {0x80, 0x25, 0x00, 0x00}},  {28, {0xE8, 0x03, 0x00, 0x00}},
        {32, {0x64, 0x00, 0x00, 0x00}}, {2044, {0xBA, 0x04, 0x00, 0x00}},
    });
    EXPECT_EQ(Read_Bytes(PG()), expected);
    ASSERT_TRUE(std::filesystem::exists(Polls()));
    EXPECT_EQ(std::filesystem::file_size(Polls()), 0u);
}

// What the communication window shows for a configuration without ParGen.xml is what the
// device gets: saving it unchanged compiles to the same bytes.
TEST_F(Compiler_Test, NoParGenFileCompilesAsTheWindowsDefaultsSaved)
{
    Compile_Configuration(dir.Path());
    const Bytes without_file = Read_Bytes(PG());
    Save_ParGen_File(dir.Path() / "ParGen.xml", Load_ParGen_File(dir.Path() / "ParGen.xml"));
    Compile_Configuration(dir.Path());
    EXPECT_EQ(Read_Bytes(PG()), without_file);
}

TEST_F(Compiler_Test, ParameterElementsAndTheirDefaults)
{
    struct Case {
        const char* elements;
        std::uint32_t can, serial, hb_cob, hb_nbyte, hb_time;
    };
    const Case cases[] = {
        {"", 1000000, 9600, 0, 0, 0},                                  // file present, CAN_Baud missing
        {"<CAN_Baud>3</CAN_Baud><Baudrate>3</Baudrate>", 62500, 9600, 0, 0, 0},
        {"<CAN_Baud>0x0</CAN_Baud><Baudrate>12</Baudrate>", 10000, 9600, 0, 0, 0},
        {"<CAN_Baud>x</CAN_Baud><Baudrate>7</Baudrate>", 1000000, 115200, 0, 0, 0},
        // Heartbeat off: its elements are not read.
        {"<CAN_EN_HB>0</CAN_EN_HB><CAN_COB_HB>0x701</CAN_COB_HB><CAN_NB_HB>1</CAN_NB_HB>"
         "<CAN_COB_Time>5</CAN_COB_Time><CAN_Data_HB>01</CAN_Data_HB>", 1000000, 9600, 0, 0, 0},
        {"<CAN_EN_HB>1</CAN_EN_HB>", 1000000, 9600, 0, 0, 1000},
        {"<CAN_EN_HB>1</CAN_EN_HB><CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>1</CAN_COB_Type_HB>",
         1000000, 9600, 0x80000701, 0, 1000},
        {"<CAN_EN_HB>1</CAN_EN_HB><CAN_COB_HB>0x18FF0001</CAN_COB_HB><CAN_COB_Type_HB>1</CAN_COB_Type_HB>"
         "<CAN_NB_HB>3</CAN_NB_HB><CAN_COB_Time>$10</CAN_COB_Time>", 1000000, 9600, 0x98FF0001, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        Write("ParGen.xml", ParGen_Xml(c.elements));
        const Param_Set& p = Build().Params();
        EXPECT_EQ(p.CAN_Bitrate, c.can);
        EXPECT_EQ(p.CAN_Bitrate_2, c.can);
        EXPECT_EQ(p.Ser_Baudrate, c.serial);
        EXPECT_EQ(p.HB_Cob, c.hb_cob);
        EXPECT_EQ(p.HB_NByte, c.hb_nbyte);
        EXPECT_EQ(p.HB_Time, c.hb_time);
    }
    // The 29-bit heartbeat COB-ID as it stands in the image.
    const Bytes pg(compiler->PG_Image().begin(), compiler->PG_Image().end());
    EXPECT_EQ(Bytes(pg.begin() + 52, pg.begin() + 56), (Bytes{0x01, 0x00, 0xFF, 0x98}));
}

TEST_F(Compiler_Test, ReadDataHB)
{
    struct Case {
        std::int32_t count;
        const char* text;
        bool result;
        std::array<std::uint8_t, 8> data;
    };
    const Case cases[] = {
        {2, "AA   BB", true, {0xAA, 0xBB}},
        {3, "AA BB", false, {}},               // wrong count stores nothing
        {3, "AA BB ZZ", false, {0xAA, 0xBB}},  // bytes before the bad token stay
        {1, "10", true, {0x10}},
        {1, "0x10", false, {}},
        {1, "100", false, {}},
        {1, "   ", false, {}},
        {3, " \t01 a2\t  00FF ", true, {0x01, 0xA2, 0xFF}},
        {8, "1 2 3 4 5 6 7 8", true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {9, "1 2 3 4 5 6 7 8 9", false, {}},   // more than the 8-byte field holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        compiler->Init_Param();
        EXPECT_EQ(compiler->Read_Data_HB(c.count, c.text), c.result);
        EXPECT_EQ(compiler->Params().HB_Data, c.data);
    }
}

TEST_F(Compiler_Test, HeartbeatCountAboveEightBuildsZeroData)
{
    Write("ParGen.xml", ParGen_Xml("<CAN_EN_HB>1</CAN_EN_HB><CAN_NB_HB>9</CAN_NB_HB>"
                                   "<CAN_Data_HB>1 2 3 4 5 6 7 8 9</CAN_Data_HB>"));
    Build();
    const Bytes pg(compiler->PG_Image().begin(), compiler->PG_Image().end());
    EXPECT_EQ(Bytes(pg.begin() + 56, pg.begin() + 64), Bytes(8, 0));
    EXPECT_EQ(U32_At(pg, 64), 9u);
}

TEST_F(Compiler_Test, RequestRecords)
{
    Write("var.xml", Request_Xml(
        R"(<row COB="385" CAN_Type="0" ID_Modbus="1" Address_Word="0x1234" Type="7" Quantity="1" CycTime="1000000" Mnemonic=""/>)"
        R"(<row COB="0x18FF0001" CAN_Type="1" ID_Modbus="247" Address_Word="0" Type="0" Quantity="64" CycTime="0" Max_Error="-1" Mnemonic=""/>)"
        R"(<row COB="0x7FF" CAN_Type="0" ID_Modbus="2" Address_Word="1" Type="3" Quantity="4" CycTime="0x100000000" Max_Error="x" Mnemonic=""/>)"));
    Write("var2.xml", Request_Xml(
        R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="1" Type="0" Quantity="1" Mnemonic=""/>)"
        R"(<row COB="0x202" CAN_Type="0" ID_Modbus="1" Address_Word="1" Type="0" Quantity="8"/>)"
        R"(<row COB="0x203" CAN_Type="0" ID_Modbus="1" Address_Word="1" Type="1" Quantity="1"/>)"
        R"(<row COB="0x204" CAN_Type="1" ID_Modbus="1" Address_Word="1" Type="5" Quantity="4"/>)"));
    Build();
    EXPECT_EQ(compiler->Params().N_Polls, 7u);

    struct Expected {
        std::uint32_t cob, cyc;
        int func;
        std::uint16_t address, quantity;
        std::uint32_t max_error;
    };
    const Expected expected[] = {
        {0x181, 1000000, 0, 0x1234, 1, 0},          // Type 7: no function; Max_Error missing: 0
        {0x98FF0001, 0, 1, 0, 64, 0xFFFFFFFF},      // 29-bit; low 32 bits of -1
        {0x7FF, 0, 4, 1, 4, 0},                     // low 32 bits of 2^32; unreadable Max_Error: 0
        {0x201, 0, 5, 1, 1, 0},
        {0x202, 0, 15, 1, 8, 0},
        {0x203, 0, 6, 1, 1, 0},
        {0x80000204, 0, 16, 1, 4, 0},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const TPollRec& r = compiler->Poll(i);
        EXPECT_EQ(r.COB, expected[i].cob);
        EXPECT_EQ(r.CycTime, expected[i].cyc);
        EXPECT_EQ(r.Func, expected[i].func);
        EXPECT_EQ(r.Address_Word, expected[i].address);
        EXPECT_EQ(r.Quantity, expected[i].quantity);
        EXPECT_EQ(r.Max_Error, expected[i].max_error);
    }
    const Bytes polls(compiler->Polls_Image().begin(), compiler->Polls_Image().end());
    ASSERT_EQ(polls.size(), 7u * 32);
    EXPECT_EQ(Bytes(polls.begin() + 4, polls.begin() + 14), (Bytes{0x40, 0x42, 0x0F, 0x00, 1, 0, 0x34, 0x12, 1, 0}));
    EXPECT_EQ(Bytes(polls.begin() + 32, polls.begin() + 36), (Bytes{0x01, 0x00, 0xFF, 0x98}));
}

TEST_F(Compiler_Test, FiveHundredReadAndFiveHundredWriteRows)
{
    std::string read_rows, write_rows;
    for (int i = 0; i < 500; ++i) {
        read_rows += R"(<row COB=")" + std::to_string(i) + R"(" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="3" Quantity="1" CycTime="0" Mnemonic=""/>)";
        write_rows += R"(<row COB=")" + std::to_string(1000 + i) + R"(" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="2" Mnemonic=""/>)";
    }
    Write("var.xml", Request_Xml(read_rows));
    Write("var2.xml", Request_Xml(write_rows));
    Compile_Configuration(dir.Path());
    const Bytes polls = Read_Bytes(Polls());
    ASSERT_EQ(polls.size(), 32000u);
    EXPECT_EQ(U32_At(Read_Bytes(PG()), 36), 1000u);
    EXPECT_EQ(polls[499 * 32 + 9], 4);           // last read request
    EXPECT_EQ(U32_At(polls, 500 * 32), 1000u);   // first write request
    EXPECT_EQ(polls[500 * 32 + 9], 16);
}

TEST_F(Compiler_Test, ErrorsWriteNothingAndLeaveEarlierImages)
{
    Write("ParGen.xml", Example_ParGen);
    Write("var.xml", Example_Var);
    Write("var2.xml", Example_Var2);
    Compile_Configuration(dir.Path());
    const Bytes old_pg = Read_Bytes(PG());
    const Bytes old_polls = Read_Bytes(Polls());

    std::string many_rows;
    for (int i = 0; i < 1100; ++i)
        many_rows += R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="2" Mnemonic=""/>)";

    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> message_parts;
    };
    const Case cases[] = {
        {"var.xml", Request_Xml(R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="1" CycTime="0"/>)"
                                R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" CycTime="0"/>)"),
         {"var.xml", "row 2", "\"Quantity\"", "missing"}},
        {"var.xml", Request_Xml(R"(<row COB="0x181 " CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="1" CycTime="0"/>)"),
         {"var.xml", "row 1", "\"COB\"", "not an integer"}},
        {"var2.xml", Request_Xml(R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="1.5" Type="1" Quantity="2"/>)"),
         {"var2.xml", "row 1", "\"Address_Word\"", "not an integer"}},
        {"var2.xml", Request_Xml(many_rows), {"Too many requests", "1 read", "1100 write", "1024"}},
        {"ParGen.xml", "<General_Parameter><CAN_Baud>5</General_Parameter>", {"ParGen.xml"}},
        {"var2.xml", "", {"var2.xml", "not a file"}},   // a folder in the file's place, made below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        Write("ParGen.xml", Example_ParGen);
        Write("var.xml", Example_Var);
        Write("var2.xml", Example_Var2);
        if (std::string(c.file) == "var2.xml" && c.text.empty()) {
            std::filesystem::remove(dir / "var2.xml");
            std::filesystem::create_directory(dir / "var2.xml");
        } else {
            Write(c.file, c.text);
        }
        try {
            Compile_Configuration(dir.Path());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            for (const std::string& part : c.message_parts)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        EXPECT_EQ(Read_Bytes(PG()), old_pg);
        EXPECT_EQ(Read_Bytes(Polls()), old_polls);
        std::filesystem::remove_all(dir / c.file);
    }
}

TEST_F(Compiler_Test, ImageThatCannotBeWrittenFailsAndLeavesBothOldImages)
{
    if (On_Windows) GTEST_SKIP() << "the temporary file has a name of its own there, so no folder can take its place";
    Compile_Configuration(dir.Path());
    const Bytes old_pg = Read_Bytes(PG());
    Write("var.xml", Example_Var);
    Build();
    // A folder in the request image's place: refused before the parameter image is replaced.
    std::filesystem::remove(Polls());
    std::filesystem::create_directory(Polls());
    try {
        compiler->Save_Bin(dir.Path());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bank_Polls.bin\": it is a folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read_Bytes(PG()), old_pg);
    EXPECT_TRUE(std::filesystem::is_empty(Polls()));
}

TEST_F(Compiler_Test, ReadOnlyImageIsNotReplaced)
{
    Compile_Configuration(dir.Path());
    const Bytes old_pg = Read_Bytes(PG());
    std::filesystem::permissions(Polls(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    Write("var.xml", Example_Var);
    EXPECT_THROW(Compile_Configuration(dir.Path()), std::runtime_error);
    EXPECT_EQ(Read_Bytes(PG()), old_pg);
    EXPECT_EQ(std::filesystem::file_size(Polls()), 0u);
}

TEST_F(Compiler_Test, MissingConfigurationFolderIsAnErrorNamingIt)
{
    Build();
    const std::filesystem::path gone = dir.Path() / "gone";
    try {
        compiler->Save_Bin(gone);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(gone.string()), std::string::npos) << e.what();
    }
}

// Each value the device would not get as written is a finding, named by file, row and
// attribute; the main window's question shows ten and counts the rest. Max Error left out or
// empty reads as 0, as it always has: no finding.
TEST_F(Compiler_Test, FindingsNameEachValueAndTheQuestionCountsThoseNotShown)
{
    std::string rows;
    for (int i = 0; i < 12; ++i)
        rows += R"(<row COB="0x181" CAN_Type="0" ID_Modbus="0" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic=""/>)";
    rows += R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="" Mnemonic=""/>)";
    rows += R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Mnemonic=""/>)";
    Write("var.xml", Request_Xml(rows));
    const std::vector<Compile_Finding>& findings = Build().Findings();
    ASSERT_EQ(findings.size(), 12u);
    EXPECT_EQ(findings[11], (Compile_Finding{dir / "var.xml", 12, "ID_Modbus", "0", 522, "0"}));
    Message_Catalogue catalogue;
    catalogue.Load_Builtin();
    const std::string question = Compile_Findings_Question(findings, [&](int entry) { return catalogue.Get(entry); });
    EXPECT_NE(question.find("\nvar.xml, row 10, ID_Modbus \"0\": Address Device must be between 1 and 247; the image gets 0\n"),
              std::string::npos) << question;
    EXPECT_EQ(question.find("row 11,"), std::string::npos) << question;
    EXPECT_NE(question.find("\nand 2 more\n\nUpdate the device all the same?"), std::string::npos) << question;
}

} // namespace
