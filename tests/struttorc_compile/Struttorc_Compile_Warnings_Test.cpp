// compile: values that do not reach the device as the files hold them are compiled as they
// always were, and said; --strict refuses them. Two compiles of one configuration take turns.
#include "Run_Struttorc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/file.h>

using namespace config_test;

namespace {

// The worked example: every value fits.
const std::string Good_Var = Request_Xml(
    R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)");
// A write request in var2.xml. Its row lands in bank_Polls.bin after the 32 bytes of the read
// request, which is why the cases for it look at offsets from 32 on.
const std::string Good_Var2 = Request_Xml(
    R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)");
// Parameters with the heartbeat on, so the cases can reach the heartbeat COB-ID, data and byte
// count. Each case edits one element of this text by replacing a substring.
const std::string Good_ParGen =
    "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
    "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
    "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita><Time_Out>500</Time_Out>"
    "<Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->";

// Lets expected bytes be written as int literals. Each is narrowed to uint8_t, so the values given
// must lie in 0..255.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    return {values.begin(), values.end()};
}

// Each test gets its own folder to run struttorc in and its own configuration folder. Compiled
// images go to that configuration's bin subfolder.
class Struttorc_Compile_Warnings : public ::testing::Test {
protected:
    // Rewrites all three files on each call, so one case's edit never carries over into the next
    // case.
    void Write_Good()
    {
        Write_Text(conf / "var.xml", Good_Var);
        Write_Text(conf / "var2.xml", Good_Var2);
        Write_Text(conf / "ParGen.xml", Good_ParGen);
    }
    std::filesystem::path Image(const char* name) const { return conf / "bin" / name; }
    // Stale images from an earlier compile could let a check on their bytes, or on their absence,
    // pass without this compile. remove does nothing for a file that is not there.
    void Remove_Images()
    {
        std::filesystem::remove(Image("bank_PG.bin"));
        std::filesystem::remove(Image("bank_Polls.bin"));
    }

    Temp_Folder scratch;
    Temp_Folder conf;
};

TEST_F(Struttorc_Compile_Warnings, EachValueThatDoesNotFitIsNamedAndKeepsItsBytes)
{
    // One out-of-range value: the edit that puts it into a good file, the warning it must raise,
    // and the bytes it must still produce.
    struct Case {
        const char* file;
        std::string from, to;
        std::string warning;   // after "<folder>/"
        const char* image;
        // Byte position, in the named image, of the field the edit hits. Multi-byte values are
        // stored low byte first. For example, Address_Word 70000 wraps to 70000 - 65536 = 4464 =
        // 0x1170 and is stored as 70 11.
        std::size_t offset;
        std::vector<std::uint8_t> bytes;   // what the image holds there, as it always did
    };
    // `from` must occur in the good file's text. More worked values: 999 is 0x3E7 and keeps its
    // low byte 0xE7 = 231; -1 becomes 0xFFFFFFFF; 1000000 bit/s is 0x000F4240, stored as 40 42 0F
    // 00. The first CAN_Baud case checks eight bytes because the speed also appears at offset 4.
    const Case cases[] = {
        {"var.xml", R"(ID_Modbus="1")", R"(ID_Modbus="999")",
         "var.xml, row 1, ID_Modbus \"999\": Address Device must be between 1 and 247; the image gets 231",
         "bank_Polls.bin", 8, Bytes({0xE7})},
        {"var.xml", R"(Address_Word="0")", R"(Address_Word="70000")",
         "var.xml, row 1, Address_Word \"70000\": Register Address must be between 0 and 65535; the image gets 4464",
         "bank_Polls.bin", 10, Bytes({0x70, 0x11})},
        {"var.xml", R"(Max_Error="3")", R"(Max_Error="abc")",
         "var.xml, row 1, Max_Error \"abc\": Max Error must be between 0 and 4294967295; the image gets 0",
         "bank_Polls.bin", 24, Bytes({0, 0, 0, 0})},
        {"var.xml", R"(Max_Error="3")", R"(Max_Error="3 ")",
         "var.xml, row 1, Max_Error \"3 \": Blank after the value in column Max_Error; the image gets 0",
         "bank_Polls.bin", 24, Bytes({0, 0, 0, 0})},
        {"var.xml", R"(CycTime="1000")", R"(CycTime="-1")",
         "var.xml, row 1, CycTime \"-1\": Cyclic Time must be between 0 and 1000000ms; the image gets 4294967295",
         "bank_Polls.bin", 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"var.xml", R"(Quantity="4")", R"(Quantity="5")",
         "var.xml, row 1, Quantity \"5\": N\u00B0 Register must be between 1 and 4; the image gets 5", "bank_Polls.bin",
         12, Bytes({5, 0})},
        {"var.xml", R"(CAN_Type="0")", R"(CAN_Type="2")",
         "var.xml, row 1, CAN_Type \"2\": not one of the codes of its list; the image gets COB-ID 0x181 (11-bit)",
         "bank_Polls.bin", 0, Bytes({0x81, 0x01, 0x00, 0x00})},
        {"var2.xml", R"(Type="1")", R"(Type="2")",
         "var2.xml, row 1, Type \"2\": not one of the codes of its list; the image gets function 16", "bank_Polls.bin",
         41, Bytes({16})},
        {"var2.xml", R"(COB="0x201")", R"(COB="0x800")",
         "var2.xml, row 1, COB \"0x800\": COB-ID must be between 0x000 and 0x7FF; the image gets COB-ID 0x800 (11-bit), raw 0x00000800 out of range",
         "bank_Polls.bin", 32, Bytes({0x00, 0x08, 0x00, 0x00})},
        {"ParGen.xml", "<CAN_Baud>5<", "<CAN_Baud>99<",
         "ParGen.xml, CAN_Baud \"99\": not one of the codes of its list; the image gets 1000000 bit/s", "bank_PG.bin", 0,
         Bytes({0x40, 0x42, 0x0F, 0x00, 0x40, 0x42, 0x0F, 0x00})},
        {"ParGen.xml", "<CAN_Baud>5<", "<CAN_Baud>-1<",
         "ParGen.xml, CAN_Baud \"-1\": not one of the codes of its list; the image gets 1000000 bit/s", "bank_PG.bin", 0,
         Bytes({0x40, 0x42, 0x0F, 0x00})},
        {"ParGen.xml", "<CAN_Baud>5<", "<CAN_Baud>abc<",
         "ParGen.xml, CAN_Baud \"abc\": not one of the codes of its list; the image gets 1000000 bit/s", "bank_PG.bin", 0,
         Bytes({0x40, 0x42, 0x0F, 0x00})},
        {"ParGen.xml", "<CAN_Baud>5</CAN_Baud>", "", "ParGen.xml, CAN_Baud is missing; the image gets 1000000 bit/s",
         "bank_PG.bin", 0, Bytes({0x40, 0x42, 0x0F, 0x00})},
        {"ParGen.xml", "<Time_Out>500<", "<Time_Out>-1<",
         "ParGen.xml, Time_Out \"-1\": Error! Modbus TimeOut must to be between 0 and 65535 ms; the image gets 4294967295 ms",
         "bank_PG.bin", 28, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"ParGen.xml", "<Parita>2<", "<Parita>5<", "ParGen.xml, Parita \"5\": not one of the codes of its list; the image gets 5",
         "bank_PG.bin", 12, Bytes({5, 0, 0, 0})},
        {"ParGen.xml", "<CAN_Data_HB>05 7F<", "<CAN_Data_HB>05 ZZ<",
         "ParGen.xml, CAN_Data_HB \"05 ZZ\": Error! HeartBeat Data COB is not correct; the image gets 05 00 00 00 00 00 00 00",
         "bank_PG.bin", 56, Bytes({0x05, 0x00})},
        {"ParGen.xml", "<CAN_COB_HB>0x701</CAN_COB_HB>", "",
         "ParGen.xml, CAN_COB_HB is missing; the image gets COB-ID 0x0 (11-bit)", "bank_PG.bin", 52, Bytes({0, 0, 0, 0})},
        {"ParGen.xml", "<CAN_NB_HB>2<", "<CAN_NB_HB>-1<",
         "ParGen.xml, CAN_NB_HB \"-1\": Error! HeartBeat Number Byte must to be between 1 and 8; the image gets 4294967295",
         "bank_PG.bin", 64, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        // The window ticks its box for exactly "1"; the compiler reads the number.
        {"ParGen.xml", "<CAN_EN_HB>1<", "<CAN_EN_HB> 1<",
         "ParGen.xml, CAN_EN_HB \" 1\": not one of the codes of its list; the image gets a heartbeat, COB-ID 0x701 (11-bit) every 500 ms",
         "bank_PG.bin", 52, Bytes({0x01, 0x07, 0x00, 0x00})},
    };
    // Each case starts from the good files and a bin folder without images, then compiles twice:
    // once as usual and once with --strict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        Write_Good();
        const std::string text = Read_Text(conf / c.file);
        // An empty `to` deletes the whole element, which is how the "is missing" cases are made.
        Write_Text(conf / c.file, Replaced(text, c.from, c.to));
        Remove_Images();
        // Without --strict, a value that does not fit still lets the compile exit 0.
        const Run_Result run = Run_Struttorc(scratch, {"compile", conf.Path().string()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        // The warning names the file by its full path, so the expected text joins conf with the
        // case's relative warning. The trailing newline checks that nothing follows the expected
        // message.
        EXPECT_NE(run.err.find("struttorc compile: warning: " + (conf / c.warning).string() + "\n"), std::string::npos)
            << run.err;
        const std::vector<std::uint8_t> image = Read_Bytes(Image(c.image));
        // Guards the slice below from reading past the end of an image that came out too short.
        ASSERT_GE(image.size(), c.offset + c.bytes.size());
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(c.offset),
                                            image.begin() + static_cast<std::ptrdiff_t>(c.offset + c.bytes.size())),
                  c.bytes);

        // --strict: the same value is an error, and nothing is written.
        Remove_Images();
        // Same files as the first compile; only --strict is added.
        const Run_Result strict = Run_Struttorc(scratch, {"compile", "--strict", conf.Path().string()});
        EXPECT_EQ(strict.exit_code, 1);
        EXPECT_NE(strict.err.find("struttorc compile: error: " + (conf / c.warning).string() + "\n"), std::string::npos)
            << strict.err;
        EXPECT_NE(strict.err.find("(--strict); no image written"), std::string::npos) << strict.err;
        // Neither image is written, not only the one that the bad value belongs to.
        EXPECT_FALSE(std::filesystem::exists(Image("bank_PG.bin")));
        EXPECT_FALSE(std::filesystem::exists(Image("bank_Polls.bin")));
    }
}

// Files whose values all fit, and no files at all, compile without a word on standard error;
// the configuration without files compiles to the 250000 bit/s it always did.
TEST_F(Struttorc_Compile_Warnings, FittingValuesAndNoFilesCompileSilently)
{
    // conf holds no files yet, so every parameter takes its default.
    const Run_Result empty = Run_Struttorc(scratch, {"compile", conf.Path().string()});
    ASSERT_EQ(empty.exit_code, 0) << empty.err;
    EXPECT_EQ(empty.err, "");
    const std::vector<std::uint8_t> pg = Read_Bytes(Image("bank_PG.bin"));
    // A parameter image is 2048 bytes whatever it holds.
    ASSERT_EQ(pg.size(), 2048u);
    // 250000 bit/s is 0x0003D090, stored little-endian at offset 0 and again at offset 4.
    EXPECT_EQ(std::vector<std::uint8_t>(pg.begin(), pg.begin() + 8), Bytes({0x90, 0xD0, 0x03, 0x00, 0x90, 0xD0, 0x03, 0x00}));
    // The image ends with its checksum as four little-endian bytes: 0x04BA = 1210.
    EXPECT_EQ(std::vector<std::uint8_t>(pg.end() - 4, pg.end()), Bytes({0xBA, 0x04, 0x00, 0x00}));   // checksum 1210

    Write_Good();
    // --strict passes here only because no value raises a warning; any warning would make it exit
    // 1.
    const Run_Result good = Run_Struttorc(scratch, {"compile", "--strict", conf.Path().string()});
    EXPECT_EQ(good.exit_code, 0) << good.err;
    EXPECT_EQ(good.err, "");
    // A parameter left out whose default the window shows too is no surprise.
    Write_Text(conf / "ParGen.xml", "<General_Parameter><CAN_Baud>7</CAN_Baud></General_Parameter>");
    // This file gives only CAN_Baud, yet --strict stays silent: leaving out parameters whose
    // defaults the window shows raises no warning.
    const Run_Result partial = Run_Struttorc(scratch, {"compile", "--strict", conf.Path().string()});
    EXPECT_EQ(partial.exit_code, 0) << partial.err;
    EXPECT_EQ(partial.err, "");
}

// Another compile of the configuration holds its bin folder (here: the test, as a compile does
// while it replaces the images): this one writes nothing until it is let go, then writes both.
TEST_F(Struttorc_Compile_Warnings, CompilesOfOneConfigurationTakeTurns)
{
    // A first compile makes the images that later reads are compared against.
    Write_Good();
    ASSERT_EQ(Run_Struttorc(scratch, {"compile", conf.Path().string()}).exit_code, 0);
    const std::vector<std::uint8_t> old_pg = Read_Bytes(Image("bank_PG.bin"));
    const std::vector<std::uint8_t> old_polls = Read_Bytes(Image("bank_Polls.bin"));
    // An empty var2.xml makes the next compile's images differ from these, so a write made too
    // early would show up in the reads below.
    Write_Text(conf / "var2.xml", Request_Xml(""));

    // O_CLOEXEC keeps the spawned compile from inheriting this descriptor. An inherited descriptor
    // would share the flock, and then closing it here would not release the lock.
    const int bin = ::open((conf / "bin").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(bin, 0);
    // LOCK_EX without LOCK_NB would block while another process holds the lock; here nothing else
    // holds it yet.
    ASSERT_EQ(::flock(bin, LOCK_EX), 0);
    // posix_spawn needs mutable char* pointers, so the strings stay alive in args while argv
    // points into them.
    std::vector<std::string> args{STRUTTORC_PATH, "compile", conf.Path().string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The child runs alongside the test and gets the test's environment through environ.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Gives the compile time to reach the lock. The images read right after must still be the old
    // ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Read_Bytes(Image("bank_PG.bin")), old_pg);
    EXPECT_EQ(Read_Bytes(Image("bank_Polls.bin")), old_polls);
    ::close(bin);

    // Closing the descriptor released the lock, so the compile can finish. waitpid reaps the child
    // and collects its exit status.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // With var2.xml empty, bank_Polls.bin holds only the read request: 32 bytes.
    EXPECT_EQ(Read_Bytes(Image("bank_Polls.bin")).size(), 32u);
    // Byte 36 of the parameter image reads 1, matching the single request left, so the images were
    // rewritten after the release.
    EXPECT_EQ(Read_Bytes(Image("bank_PG.bin"))[36], 1);
}

} // namespace
