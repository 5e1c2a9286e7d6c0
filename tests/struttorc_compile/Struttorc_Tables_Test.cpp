// export, import and decompile, run as a user's script runs them.
#include "Run_Struttorc.h"

#include <gtest/gtest.h>

using namespace config_test;

namespace {

// The first mnemonic holds a comma, so export must quote it. The second row has an eight-digit
// COB, CAN_Type 1, and empty Max_Error and Mnemonic, which must come back empty.
const std::string Var = Request_Xml(
    R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp, inlet"/>)"
    R"(<row COB="0x18FF0001" CAN_Type="1" ID_Modbus="2" Address_Word="16" Type="0" Quantity="16" CycTime="0" Max_Error="" Mnemonic=""/>)");
const std::string Var2 = Request_Xml(
    R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)");

// Each test starts with the two request tables in its own configuration folder; none of these
// tests gets a ParGen.xml unless it writes one.
class Struttorc_Tables : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write_Text(conf / "var.xml", Var);
        Write_Text(conf / "var2.xml", Var2);
    }
    // Standard input defaults to /dev/null so no command can wait on the test's input. The one
    // import from "-" is given a file instead.
    Run_Result Run(std::vector<std::string> args, const std::string& input = "/dev/null")
    {
        return Run_Struttorc(scratch, std::move(args), input);
    }
    std::string Conf() const { return conf.Path().string(); }

    Temp_Folder scratch;
    Temp_Folder conf;
};

TEST_F(Struttorc_Tables, ExportThenImportGivesBackTheTableFiles)
{
    // Each kind of table comes with its file and the exact text that file must hold after an
    // import.
    for (const auto& [kind, file, text] : {std::tuple{"read", "var.xml", Var}, std::tuple{"write", "var2.xml", Var2}}) {
        SCOPED_TRACE(kind);
        const std::string csv = (scratch / (std::string(kind) + ".csv")).string();
        const Run_Result exported = Run({"export", Conf(), kind, csv});
        ASSERT_EQ(exported.exit_code, 0) << exported.err;
        EXPECT_NE(exported.out.find("rows written to"), std::string::npos) << exported.out;
        // With no output file named, export writes the CSV to standard output, byte for byte what
        // it writes to a file.
        const Run_Result to_stdout = Run({"export", Conf(), kind});
        EXPECT_EQ(to_stdout.exit_code, 0);
        EXPECT_EQ(to_stdout.out, Read_Text(csv));

        // Removing the file first shows that import writes it anew rather than leaving the old one
        // in place.
        std::filesystem::remove(conf / file);
        const Run_Result imported = Run({"import", Conf(), kind, csv});
        ASSERT_EQ(imported.exit_code, 0) << imported.err;
        EXPECT_EQ(Read_Text(conf / file), text);

        std::filesystem::remove(conf / file);
        // "-" makes import read the CSV from standard input, which is fed the file exported above.
        const Run_Result from_stdin = Run({"import", Conf(), kind, "-"}, csv);
        ASSERT_EQ(from_stdin.exit_code, 0) << from_stdin.err;
        EXPECT_EQ(Read_Text(conf / file), text);
    }
    // UTF-8 byte-order mark, CRLF line ends, the comma-holding mnemonic in quotes, and the second
    // row's empty Max_Error and Mnemonic kept as empty fields.
    EXPECT_EQ(Read_Text(scratch / "read.csv"),
              "\xEF\xBB\xBF" "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n"
              "0x181,0,1,0,2,4,1000,3,\"Temp, inlet\"\r\n0x18FF0001,1,2,16,0,16,0,,\r\n");
}

// Without a byte-order mark for tools, with the window's titles for people; import takes both.
TEST_F(Struttorc_Tables, ExportWithoutByteOrderMarkOrWithTheWindowsTitles)
{
    // rfind at position 0 checks that the output starts with this header, with no byte-order mark
    // before it.
    Run_Result r = Run({"export", "--no-bom", Conf(), "write"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,Mnemonic\r\n", 0), 0u) << r.out;

    // A workspace of its own: English, whatever language the build tree's configurator is in.
    const std::string csv = (scratch / "labels.csv").string();
    // --labels puts titles in the header instead of attribute names; the byte-order mark stays.
    r = Run({"--workspace", (scratch / "ws").string(), "export", Conf(), "write", "--labels", csv});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Read_Text(csv).rfind("\xEF\xBB\xBF" "COB-ID,CAN Type,Address Device,Register Address,Type,N\xC2\xB0 Register,"
                                   "Mnemonic\r\n", 0),
              0u) << Read_Text(csv);
    std::filesystem::remove(conf / "var2.xml");
    // Import maps the titles back to attribute names, giving the original XML.
    r = Run({"import", Conf(), "write", csv});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Read_Text(conf / "var2.xml"), Var2);
}

TEST_F(Struttorc_Tables, BadRowNamesItsLineAndWritesNothing)
{
    Write_Text(scratch / "bad.csv", "\xEF\xBB\xBF" "COB;CAN_Type;ID_Modbus;Address_Word;Type;Quantity;Mnemonic\r\n"
                                    "0x201;CAN 2.0A (11 bits);1;16;Holding Register;2;\"a;b\"\r\n"
                                    "0x202;CAN 2.0A (11 bits);1;16;Holding Register;5;\r\n");
    const Run_Result r = Run({"import", Conf(), "write", (scratch / "bad.csv").string()});
    // One bad line fails the whole import with exit 1, and var2.xml keeps its old text.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("bad.csv\": Error in CSV line 3!! N\xC2\xB0 Register must be between 1 and 4"), std::string::npos) << r.err;
    EXPECT_EQ(Read_Text(conf / "var2.xml"), Var2);
}

TEST_F(Struttorc_Tables, WrongUsageAndMissingThings)
{
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string in_err;
    };
    const std::string csv = (scratch / "none.csv").string();
    // Wrong usage exits 2. A configuration or file that cannot be found exits 1.
    const Case cases[] = {
        {{"export", Conf()}, 2, "Usage: struttorc export"},
        {{"export", Conf(), "both"}, 2, "\"both\" is neither read nor write"},
        {{"import", Conf(), "read"}, 2, "Usage: struttorc import"},
        {{"decompile", "a", "b"}, 2, "Usage: struttorc decompile"},
        {{"decompile", "--fast", "a", "b", "c"}, 2, "unknown option --fast"},
        {{"export", (scratch / "nowhere").string(), "read"}, 1, "is neither a folder nor a configuration in"},
        {{"import", Conf(), "read", csv}, 1, "Cannot read \"" + csv + "\": No such file or directory"},
        {{"decompile", csv, csv, (scratch / "out").string()}, 1, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Run_Result r = Run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE(r.err.find(c.in_err), std::string::npos) << r.err;
    }
    // --help is usage that was asked for, so it goes to standard output and exits 0.
    for (const char* command : {"export", "import", "decompile"}) {
        const Run_Result help = Run({command, "--help"});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_NE(help.out.find(std::string("Usage: struttorc ") + command), std::string::npos);
    }
    // None of the failed commands touched the table files.
    EXPECT_EQ(Read_Text(conf / "var.xml"), Var);
}

// list and new, and a configuration named instead of its folder, with a hint for a near miss.
TEST_F(Struttorc_Tables, ConfigurationsOfTheWorkspaceByName)
{
    const std::string ws = (scratch / "ws").string();
    // Prepends --workspace so that configuration names are looked up under ws/PROJECTS.
    auto in_ws = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--workspace", ws});
        return Run(std::move(args));
    };
    Run_Result r = in_ws({"list"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // A workspace without configurations lists nothing and exits 0.
    EXPECT_EQ(r.out, "");
    for (const char* name : {"Plant A pumps", "Line 2"}) {
        r = in_ws({"new", name});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_directory(scratch / "ws" / "PROJECTS" / name / "bin"));
    }
    // Creating an existing name again fails with exit 1.
    r = in_ws({"new", "Line 2"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("directory already exists"), std::string::npos) << r.err;
    // A name that climbs out of PROJECTS is refused.
    EXPECT_EQ(in_ws({"new", "../Outside"}).exit_code, 1);
    // The configurations are listed in sorted order, one per line.
    EXPECT_EQ(in_ws({"list"}).out, "Line 2\nPlant A pumps\n");

    const std::string csv = (scratch / "read.csv").string();
    // The CSV is exported from the test's own folder, then imported into a configuration of the
    // workspace by name.
    ASSERT_EQ(Run({"export", Conf(), "read", csv}).exit_code, 0);
    r = in_ws({"import", "Plant A pumps", "read", csv});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Read_Text(scratch / "ws" / "PROJECTS" / "Plant A pumps" / "var.xml"), Var);
    r = in_ws({"compile", "Plant A pumps"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::filesystem::path bin = scratch / "ws" / "PROJECTS" / "Plant A pumps" / "bin";
    r = in_ws({"decompile", (bin / "bank_PG.bin").string(), (bin / "bank_Polls.bin").string(), "Line 2"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The configuration's folder, not a new folder "Line 2" where struttorc runs.
    EXPECT_TRUE(std::filesystem::exists(scratch / "ws" / "PROJECTS" / "Line 2" / "var.xml"));
    EXPECT_FALSE(std::filesystem::exists("Line 2"));

    // These names differ from "Plant A pumps" in case and by a missing letter. Both commands fail
    // with exit 1 and suggest the full name.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"compile", "plant a pump"},
                                                 std::vector<std::string>{"export", "plant a pump", "read"}}) {
        r = in_ws(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("\"plant a pump\" is neither a folder nor a configuration in " + ws +
                             "/PROJECTS; did you mean \"Plant A pumps\"?"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(Struttorc_Tables, DecompileThenCompileGivesBackBothImages)
{
    Write_Text(conf / "ParGen.xml", "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB>"
                                    "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_NB_HB>2</CAN_NB_HB><CAN_Data_HB>05 7F</CAN_Data_HB>"
                                    "</General_Parameter>");
    ASSERT_EQ(Run({"compile", Conf()}).exit_code, 0);
    const std::string pg = (conf / "bin" / "bank_PG.bin").string();
    const std::string polls = (conf / "bin" / "bank_Polls.bin").string();
    const std::filesystem::path out = scratch / "Recovered" / "Plant";

    // The arguments are the parameter image, the request image, and an output folder that does not
    // exist yet.
    const Run_Result r = Run({"decompile", pg, polls, out.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("var.xml (2 read requests) and var2.xml (1 write request)"), std::string::npos) << r.out;
    ASSERT_EQ(Run({"compile", out.string()}).exit_code, 0);
    EXPECT_EQ(Read_Text(out / "bin" / "bank_PG.bin"), Read_Text(pg));
    EXPECT_EQ(Read_Text(out / "bin" / "bank_Polls.bin"), Read_Text(polls));

    // Existing files stay unless --force.
    Write_Text(out / "var.xml", "mine");
    const Run_Result refused = Run({"decompile", pg, polls, out.string()});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("var.xml\" exists; --force replaces it"), std::string::npos) << refused.err;
    EXPECT_EQ(Read_Text(out / "var.xml"), "mine");
    // --force overwrites the file that the plain run refused to replace.
    EXPECT_EQ(Run({"decompile", "--force", pg, polls, out.string()}).exit_code, 0);
    EXPECT_NE(Read_Text(out / "var.xml"), "mine");

    // A damaged image is refused as dump refuses it.
    std::string damaged = Read_Text(pg);
    // A reserved byte set to 1, so the stored checksum no longer matches the byte sum.
    damaged[100] = 1;
    Write_Text(scratch / "bank_PG.bin", damaged);
    const Run_Result bad = Run({"decompile", (scratch / "bank_PG.bin").string(), polls, (scratch / "other").string()});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err.find("checksum wrong"), std::string::npos) << bad.err;
    // A refused image leaves no output folder behind.
    EXPECT_FALSE(std::filesystem::exists(scratch / "other"));
}

} // namespace
