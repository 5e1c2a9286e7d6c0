// Runs the built struttorc binary as a user's script would.
#include <cctype>
#include "Run_Struttorc.h"

#include <gtest/gtest.h>

using namespace config_test;

namespace {

// Each test gets fresh scratch and configuration folders. The configuration has a bin folder, a
// var.xml with one row and a var2.xml with one row.
class Struttorc_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(conf / "bin");
        // The placeholder keeps bin non-empty. CompileErrorWritesNothing counts on it being the
        // only entry after a failed compile.
        Write_Text(conf / "bin" / "placeholder", "");
        Write_Text(conf / "var.xml", Request_Xml(
            R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)"));
        Write_Text(conf / "var2.xml", Request_Xml(
            R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)"));
    }
    std::filesystem::path Bin(const char* name) const { return conf / "bin" / name; }

    Temp_Folder scratch;
    Temp_Folder conf;
};

// Compiles the configuration, then dumps the images as text and as JSON, then dumps a damaged copy
// and two unreadable paths.
TEST_F(Struttorc_Test, CompileThenDump)
{
    const Run_Result compile = Run_Struttorc(scratch, {"compile", conf.Path().string()});
    ASSERT_EQ(compile.exit_code, 0) << compile.err;
    // Both image files are checked for size, the parameter image at 2048 bytes and the request
    // image of the two rows at 64.
    EXPECT_EQ(std::filesystem::file_size(Bin("bank_PG.bin")), 2048u);
    EXPECT_EQ(std::filesystem::file_size(Bin("bank_Polls.bin")), 64u);
    EXPECT_NE(compile.out.find("2 requests"), std::string::npos) << compile.out;

    const Run_Result dump = Run_Struttorc(scratch, {"dump", Bin("bank_PG.bin").string(), Bin("bank_Polls.bin").string()});
    EXPECT_EQ(dump.exit_code, 0) << dump.err;
    EXPECT_NE(dump.out.find("Request count         2"), std::string::npos) << dump.out;
    // The var2.xml row is listed second, as request 1, after the var.xml row.
    EXPECT_NE(dump.out.find("1: COB-ID 0x201 (11-bit), cycle 0 ms, slave 1, function 16 (Write Multiple Registers)"),
              std::string::npos) << dump.out;

    const Run_Result json = Run_Struttorc(scratch, {"dump", "--json", Bin("bank_Polls.bin").string()});
    EXPECT_EQ(json.exit_code, 0);
    // rfind at position 0 only matches at the start, so the JSON output must begin with the array.
    EXPECT_EQ(json.out.rfind(R"([{"file":)", 0), 0u) << json.out;
    EXPECT_NE(json.out.find(R"("function":16,"function_name":"Write Multiple Registers")"), std::string::npos) << json.out;

    // A damaged image: the dump says so and exits 1.
    std::string pg = Read_Text(Bin("bank_PG.bin"));
    // Only the first byte is changed, in a copy under scratch, so the compiled image in bin stays
    // intact. The dump must then report WRONG and exit 1.
    pg[0] = static_cast<char>(pg[0] + 1);
    Write_Text(scratch / "bank_PG.bin", pg);
    const Run_Result damaged = Run_Struttorc(scratch, {"dump", (scratch / "bank_PG.bin").string()});
    EXPECT_EQ(damaged.exit_code, 1);
    EXPECT_NE(damaged.out.find("WRONG"), std::string::npos) << damaged.out;

    // A missing file and a directory must both fail with exit 1 and name the path in the error
    // text.
    for (const std::filesystem::path& unreadable : {scratch / "none.bin", conf / "bin"}) {
        const Run_Result missing = Run_Struttorc(scratch, {"dump", unreadable.string()});
        EXPECT_EQ(missing.exit_code, 1);
        EXPECT_NE(missing.err.find("Cannot read \"" + unreadable.string()), std::string::npos) << missing.err;
    }
}

TEST_F(Struttorc_Test, DumpJsonIsValidUtf8AndHugeFilesAreNotRead)
{
    ASSERT_EQ(Run_Struttorc(scratch, {"compile", conf.Path().string()}).exit_code, 0);
    // A file name holding byte 0xFF (a Latin-1 "y with diaeresis" from another system).
    const std::filesystem::path odd = scratch / "bank_PG_\xFF.bin";
    std::filesystem::copy_file(Bin("bank_PG.bin"), odd);
    const std::filesystem::path huge = scratch / "huge.bin";
    Write_Text(huge, "");
    // 100 << 20 is 104857600 bytes, far above the 32768 limit that the message below names.
    std::filesystem::resize_file(huge, 100u << 20);

    const Run_Result json = Run_Struttorc(scratch, {"dump", "--json", odd.string(), huge.string()});
    EXPECT_EQ(json.exit_code, 1);
    // The 0xFF byte in the file name must turn into the replacement character, bytes EF BF BD, so
    // the JSON stays valid UTF-8.
    EXPECT_NE(json.out.find("\"file\":\"" + (scratch / "bank_PG_\xEF\xBF\xBD.bin").string() + "\",\"kind\":\"parameters\""),
              std::string::npos) << json.out;
    EXPECT_EQ(json.out.find('\xFF'), std::string::npos);
    EXPECT_NE(json.out.find("\"size\":104857600,\"ok\":false,\"error\":\"too large for a device image"), std::string::npos)
        << json.out;
    // Output under 4096 bytes shows the huge file's content was never dumped.
    EXPECT_LT(json.out.size(), 4096u);

    const Run_Result text = Run_Struttorc(scratch, {"dump", huge.string()});
    EXPECT_EQ(text.exit_code, 1);
    EXPECT_EQ(text.out, huge.string() + ": too large for a device image: 104857600 bytes, at most 32768; not read\n");
}

TEST_F(Struttorc_Test, CompileErrorWritesNothing)
{
    // The var2.xml row now lacks Address_Word. The error must name both the file and the field.
    Write_Text(conf / "var2.xml", Request_Xml(R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Type="1" Quantity="2"/>)"));
    const Run_Result run = Run_Struttorc(scratch, {"compile", conf.Path().string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("var2.xml"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Address_Word"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Bin("bank_PG.bin")));
    EXPECT_FALSE(std::filesystem::exists(Bin("bank_Polls.bin")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(conf / "bin"), {}), 1);   // no stray temporaries
}

TEST_F(Struttorc_Test, CompileCreatesTheBinFolderAndRefusesAMissingFolder)
{
    // With bin removed, compile must create it. A folder that does not exist must be refused.
    std::filesystem::remove_all(conf / "bin");
    EXPECT_EQ(Run_Struttorc(scratch, {"compile", conf.Path().string()}).exit_code, 0);
    EXPECT_EQ(std::filesystem::file_size(Bin("bank_Polls.bin")), 64u);

    const Run_Result missing = Run_Struttorc(scratch, {"compile", (conf / "nowhere").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;
}

TEST_F(Struttorc_Test, WrongUsage)
{
    // Every one of these lists is a wrong call. Each must exit 2, apart from the 1 used for failed
    // work.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"compile"}, {"compile", "a", "b"}, {"dump"}, {"dump", "--json"}}) {
        const Run_Result run = Run_Struttorc(scratch, args);
        EXPECT_EQ(run.exit_code, 2);
        std::string err = run.err;
        // The error text is lowercased, so "Usage" and "USAGE" both match.
        for (char& c : err) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(err.find("usage"), std::string::npos) << run.err;
    }
}

} // namespace
