// diff: configurations by name or folder and folders of images, compared as the device would
// get them; exit 0 equal, 1 different, 2 trouble.
#include "Run_Struttorc.h"

#include <gtest/gtest.h>

using namespace config_test;

namespace {

// Plant and Other start from the same three files, so any difference comes from what a test
// rewrites.
const std::string Var = Request_Xml(
    R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)");
const std::string Var2 = Request_Xml(
    R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)");
// Unlike in the compile tests, the heartbeat is off here.
const std::string ParGen =
    "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>0</CAN_EN_HB><Baudrate>4</Baudrate><Parita>2</Parita>"
    "<Time_Out>500</Time_Out><Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->";

// In text mode this note ends standard output. With --json it goes to standard error instead,
// after the "struttorc diff: " prefix.
const std::string Note =
    "note: compared as the images hold the values: mnemonics are not in the images, and a value the images cannot "
    "hold as written counts as what they get\n";

class Struttorc_Diff : public ::testing::Test {
protected:
    // Both configurations sit under PROJECTS in the workspace, so diff can find them by name.
    // Their bin folders are created empty; nothing is compiled here.
    void SetUp() override
    {
        for (const char* name : {"Plant", "Other"}) {
            const std::filesystem::path dir = Conf(name);
            std::filesystem::create_directories(dir / "bin");
            Write_Text(dir / "ParGen.xml", ParGen);
            Write_Text(dir / "var.xml", Var);
            Write_Text(dir / "var2.xml", Var2);
        }
    }
    std::filesystem::path Conf(const std::string& name) const { return scratch / "ws" / "PROJECTS" / name; }
    // --workspace goes before the command name, as a global option. args is taken by value so it
    // can be prepended to.
    Run_Result Diff(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--workspace", (scratch / "ws").string(), "diff"});
        return Run_Struttorc(scratch, args);
    }

    Temp_Folder scratch;
};

TEST_F(Struttorc_Diff, ConfigurationsByNameAndFolder)
{
    // Only what reaches the device counts: another mnemonic and another notation are equal.
    Write_Text(Conf("Other") / "var.xml", Replaced(Replaced(Var, "Temp", "Tank level"), "0x181", "385"));
    // 0x181 and 385 are the same COB-ID, written in hex and in decimal.
    Run_Result r = Diff({"Plant", Conf("Other").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "a: configuration \"Plant\" (" + Conf("Plant").string() + "), compiled in memory\n" +
                         "b: configuration folder " + Conf("Other").string() + ", compiled in memory\n" +
                         "No differences.\n" + Note);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(std::filesystem::exists(Conf("Plant") / "bin" / "bank_PG.bin")) << "a comparison writes nothing";

    Write_Text(Conf("Other") / "ParGen.xml", Replaced(ParGen, "<Parita>2", "<Parita>0"));
    Write_Text(Conf("Other") / "var.xml", Replaced(Var, "Quantity=\"4\"", "Quantity=\"2\""));
    Write_Text(Conf("Other") / "var2.xml", Request_Xml(""));
    // Both sides are named this time. The four differences: parity 2 to 0, Quantity 4 to 2, and
    // the emptied var2.xml. That last change both removes the write row and lowers the request
    // count from 2 to 1.
    r = Diff({"Plant", "Other"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // The header lines naming a and b come before "Parameters", so only the report from there on
    // is checked.
    EXPECT_EQ(r.out.substr(r.out.find("Parameters")),
              "Parameters\n"
              "  Parita (Parity): EVEN -> NONE\n"
              "  N_Polls (Request count): 2 -> 1\n"
              "Read requests\n"
              "  row 1, Quantity (N\u00B0 Register): 4 -> 2\n"
              "Write requests\n"
              "  row 1 removed: COB=0x201, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=1, Address_Word=16, "
              "Type=Holding Register, Quantity=2\n"
              "4 differences.\n" + Note);

    // With the sides swapped, a and b swap in each JSON line, and the removed row now has null on
    // the a side.
    r = Diff({"--json", "Other", "Plant"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out,
              R"({"area":"parameters","field":"Parita","label":"Parity","a":"NONE","b":"EVEN"})" "\n"
              R"({"area":"parameters","field":"N_Polls","label":"Request count","a":"1","b":"2"})" "\n"
              R"({"area":"read_requests","row":1,"field":"Quantity","label":"N° Register","a":"2","b":"4"})" "\n"
              R"({"area":"write_requests","row":1,"field":"row","label":"Row","a":null,"b":"COB=0x201, CAN_Type=CAN 2.0A (11 bits), ID_Modbus=1, Address_Word=16, Type=Holding Register, Quantity=2"})" "\n");
    EXPECT_EQ(r.err, "struttorc diff: " + Note);
}

// A folder of images (a configuration's bin folder, or what a read of a device saved) against
// the configuration it came from, and after a byte of it changed.
TEST_F(Struttorc_Diff, FoldersOfImages)
{
    // Compiling first gives Plant a bin folder holding both images, which are then compared with
    // the configuration itself.
    ASSERT_EQ(Run_Struttorc(scratch, {"compile", Conf("Plant").string()}).exit_code, 0);
    const std::filesystem::path bin = Conf("Plant") / "bin";
    Run_Result r = Diff({bin.string(), "Plant"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "a: images in " + bin.string() + " (bank_PG.bin, bank_Polls.bin)");

    const std::filesystem::path device = scratch / "device";
    std::filesystem::create_directory(device);
    std::string polls = Read_Text(bin / "bank_Polls.bin");
    // The write request starts after the read request's 32 bytes, and a request's slave address is
    // 8 bytes in.
    polls[32 + 8] = 2;   // the write request's slave
    Write_Text(device / "bank_Polls.bin", polls);
    std::string pg = Read_Text(bin / "bank_PG.bin");
    // Byte 100 was 0, so the byte sum rises by one: 984 stored against 985 summed.
    pg[100] = 1;         // a reserved byte, and the checksum no longer adds up
    Write_Text(device / "bank_PG.bin", pg);
    // Folder against folder: the checksum shows up both as a difference in the report and as a
    // warning on standard error.
    r = Diff({device.string(), bin.string()});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.out.find("Parameters\n  Reserved (Reserved bytes): byte 100 = 0x01 -> all 0\n"
                         "  Checksum: wrong: stored 984, sum of the bytes 985 -> correct\n"
                         "Write requests\n  row 1, ID_Modbus (Address Device): 2 -> 1\n3 differences.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("note:"), std::string::npos) << "images of folders are compared as they are";
    EXPECT_NE(r.err.find("struttorc diff: warning: " + (device / "bank_PG.bin").string() + ": wrong checksum"),
              std::string::npos)
        << r.err;
}

// Values that do not fit are compared as the image gets them, with the compile's warning: the
// slave address 257 is stored as 1.
TEST_F(Struttorc_Diff, ValuesThatDoNotFitAreComparedAsCompiled)
{
    // 257 is 0x101. Keeping the low byte gives 1, which Plant already has, so the two
    // configurations compare equal.
    Write_Text(Conf("Other") / "var.xml", Replaced(Var, "ID_Modbus=\"1\"", "ID_Modbus=\"257\""));
    const Run_Result r = Diff({"Plant", "Other"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("No differences.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("struttorc diff: warning: " + (Conf("Other") / "var.xml").string() +
                         ", row 1, ID_Modbus \"257\": Address Device must be between 1 and 247; the image gets 1"),
              std::string::npos)
        << r.err;
}

TEST_F(Struttorc_Diff, TroubleIsExitTwoNamingTheFile)
{
    const std::filesystem::path images = scratch / "images";
    std::filesystem::create_directory(images);
    // One byte short of the 2048 bytes a parameter image must have.
    Write_Text(images / "bank_PG.bin", std::string(2047, '\0'));
    std::filesystem::create_directory(scratch / "empty");
    // The root element is never closed, so Other's table file cannot be read.
    Write_Text(Conf("Other") / "var2.xml", "<COB_Request><row COB=\"1\"/>");
    struct Case {
        std::vector<std::string> args;
        std::string error;   // part of standard error
    };
    // One kind of trouble per case: wrong argument count, an unknown option, a name close to an
    // existing configuration, a folder with nothing in it, an unreadable file, a short image.
    const Case cases[] = {
        {{"Plant"}, "Usage: struttorc diff [--json] A B"},
        {{"Plant", "Other", "Third"}, "Usage: struttorc diff [--json] A B"},
        {{"--brief", "Plant", "Other"}, "unknown option --brief"},
        {{"Plant", "Plnt"}, "\"Plnt\" is neither a folder nor a configuration in " + (scratch / "ws" / "PROJECTS").string() +
                                "; did you mean \"Plant\"?"},
        {{"Plant", (scratch / "empty").string()}, "holds neither a configuration"},
        {{"Plant", "Other"}, (Conf("Other") / "var2.xml").string()},
        {{"Plant", images.string()}, (images / "bank_PG.bin").string() + ": 2047 bytes, but a parameter image is exactly 2048 bytes"},
    };
    for (const Case& c : cases) {
        const Run_Result r = Diff(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // Now the parameter image has full size, so the missing bank_Polls.bin is reported, and that
    // message is the whole of standard error.
    Write_Text(images / "bank_PG.bin", std::string(2048, '\0'));
    const Run_Result missing = Diff({"Plant", images.string()});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "struttorc diff: \"" + (images / "bank_Polls.bin").string() + "\" is missing\n");
}

} // namespace
