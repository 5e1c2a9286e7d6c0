/*
 * Tests that decode compiled device images into a text report and a JSON report. The fixture
 * writes a general-parameter XML and a one-row request XML into a temporary folder, runs the bin
 * compiler over them, and copies its parameter and request images into byte vectors. Each test
 * feeds those bytes, or altered copies, to Dump_Image and checks ok, text and json. Other tests
 * check how the image kind is chosen from name and size, JSON string escaping, and that
 * Dump_Image_File refuses oversized or non-regular files before reading them.
 */
#include "Configuration_Fixture.h"

#include "Image_Dump.h"
#include "Json_Text.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

using namespace config_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Substring check, so assertions can look for single report lines without matching the whole
// layout.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class Image_Dump_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These values reappear in the expectations: CAN_Baud 5 is reported as 125000 bit/s,
        // Parita 2 as even, the 29-bit COB-ID 0x18FF0001 as 419364865 in JSON, and the data bytes
        // 05 7F are padded with six zero bytes.
        Write_Text(dir / "ParGen.xml",
                   "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB>"
                   "<CAN_COB_HB>0x18FF0001</CAN_COB_HB><CAN_COB_Type_HB>1</CAN_COB_Type_HB>"
                   "<CAN_NB_HB>2</CAN_NB_HB><CAN_Data_HB>05 7F</CAN_Data_HB><Parita>2</Parita></General_Parameter>");
        // One row gives "Request count 1" and one record; Address_Word 0x1234 is shown as address
        // 4660 and Type 2 as function 3.
        Write_Text(dir / "var.xml", Request_Xml(
            R"(<row COB="0x18FF0001" CAN_Type="1" ID_Modbus="7" Address_Word="0x1234" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic=""/>)"));
        compiler->Create_Bin(Configuration_Files(dir.Path()));
        // Copying the images lets each test alter its own bytes without touching the compiler's.
        pg.assign(compiler->PG_Image().begin(), compiler->PG_Image().end());
        polls.assign(compiler->Polls_Image().begin(), compiler->Polls_Image().end());
    }

    Temp_Folder dir;
    std::unique_ptr<Bin_Compiler> compiler = std::make_unique<Bin_Compiler>();
    Bytes pg, polls;
};

TEST_F(Image_Dump_Test, ParameterImageShowsEveryFieldAndChecksChecksum)
{
    const Image_Report good = Dump_Image("bin/bank_PG.bin", pg);
    EXPECT_TRUE(good.ok);
    for (const char* part : {"CAN bit rate          125000 bit/s", "Modbus parity         2 (even)",
                             "Request count         1", "Heartbeat COB-ID      0x18FF0001 (29-bit)",
                             "Heartbeat data        05 7F 00 00 00 00 00 00", ", correct"})
        EXPECT_TRUE(Has(good.text, part)) << part << "\n" << good.text;
    // A reserved line appears only when a reserved byte is non-zero, as the altered image below
    // shows.
    EXPECT_FALSE(Has(good.text, "Reserved"));
    EXPECT_TRUE(Has(good.json, R"("heartbeat":{"cob_id":419364865,"extended":true,"data":[5,127,0,0,0,0,0,0])")) << good.json;
    EXPECT_TRUE(Has(good.json, R"("reserved_nonzero":[])"));

    // Offset 100 is reported both as "100=01" among the reserved bytes and as a checksum mismatch,
    // and ok becomes false.
    Bytes bad = pg;
    bad[100] = 1;   // reserved byte, checksum no longer matches
    const Image_Report wrong = Dump_Image("bank_PG.bin", bad);
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(Has(wrong.text, "Reserved, not zero    100=01")) << wrong.text;
    EXPECT_TRUE(Has(wrong.text, "WRONG: computed")) << wrong.text;
    EXPECT_TRUE(Has(wrong.json, R"("ok":false)"));

    // One byte short of the expected 2048 gives a size error instead of a decoded report.
    const Image_Report short_image = Dump_Image("bank_PG.bin", Bytes(pg.begin(), pg.end() - 1));
    EXPECT_FALSE(short_image.ok);
    EXPECT_TRUE(Has(short_image.text, "wrong size: 2047 bytes")) << short_image.text;
}

TEST_F(Image_Dump_Test, RequestImageShowsOneLinePerRecord)
{
    // Upper case in the name still selects the request layout.
    const Image_Report good = Dump_Image("BANK_POLLS.BIN", polls);
    EXPECT_TRUE(good.ok);
    EXPECT_TRUE(Has(good.text, "1 record\n"));
    EXPECT_TRUE(Has(good.text, "  0: COB-ID 0x18FF0001 (29-bit), cycle 1000 ms, slave 7, function 3 "
                               "(Read Holding Registers), address 4660, quantity 4, max errors 3\n"))
        << good.text;

    // One extra byte means the length is no longer a multiple of the 32-byte record.
    Bytes odd = polls;
    odd.push_back(0);
    const Image_Report wrong = Dump_Image("bank_Polls.bin", odd);
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(Has(wrong.text, "not a multiple of 32")) << wrong.text;
}

// A name containing bank_pg or bank_polls decides the kind at any size. Otherwise 2048 bytes means
// parameters, a multiple of 32 (including 0) means requests, and 33 is unknown and cannot be
// dumped.
TEST(Image_Dump, KindByNameThenSize)
{
    EXPECT_EQ(Guess_Image_Kind("x/bank_pg.bin", 5), Image_Kind::Parameters);
    EXPECT_EQ(Guess_Image_Kind("bank_Polls.bin", 2048), Image_Kind::Requests);
    EXPECT_EQ(Guess_Image_Kind("copy.bin", 2048), Image_Kind::Parameters);
    EXPECT_EQ(Guess_Image_Kind("copy.bin", 64), Image_Kind::Requests);
    EXPECT_EQ(Guess_Image_Kind("copy.bin", 0), Image_Kind::Requests);
    EXPECT_EQ(Guess_Image_Kind("copy.bin", 33), Image_Kind::Unknown);
    EXPECT_FALSE(Dump_Image("copy.bin", Bytes(33)).ok);
    EXPECT_EQ(Json_String("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")");
}

TEST(Image_Dump, FileIsJudgedBySizeBeforeItIsRead)
{
    Temp_Folder dir;
    // The file's size of 100 << 20 = 104857600 bytes is compared with the 32768 limit, and the
    // error says it was not read.
    const std::filesystem::path huge = dir / "bank_Polls.bin";
    Write_Text(huge, "");
    std::filesystem::resize_file(huge, 100u << 20);   // sparse: reading it would take 100 MB
    const Image_Report r = Dump_Image_File(huge);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, huge.string() + ": too large for a device image: 104857600 bytes, at most 32768; not read\n");
    EXPECT_EQ(r.json, "{\"file\":" + Json_String(huge.string()) +
                          R"(,"size":104857600,"ok":false,"error":"too large for a device image: 104857600 bytes, at most 32768; not read"})");

    // The largest request image is still read and decoded.
    Write_Text(huge, std::string(Max_Image_File_Size, '\0'));
    // A file of exactly Max_Image_File_Size zero bytes, named as a request image, is still
    // accepted.
    EXPECT_TRUE(Dump_Image_File(huge).ok);

    std::string read_error;
    // /dev/zero is a device. The optional second argument receives a message quoting the path,
    // while the report text prefixes the path and states the reason.
    const Image_Report device = Dump_Image_File("/dev/zero", &read_error);
    EXPECT_FALSE(device.ok);
    EXPECT_EQ(read_error, "Cannot read \"/dev/zero\": it is not a regular file");
    EXPECT_EQ(device.text, "/dev/zero: cannot read the file: it is not a regular file\n");
}

} // namespace
