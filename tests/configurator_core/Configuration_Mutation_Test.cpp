// Damaged configuration files: every reader either succeeds or throws std::runtime_error
// with the file's name, and a successful compile always gives well-formed images.
#include "Configuration_Fixture.h"

#include "ParGen_File.h"
#include "Request_File.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

#include <random>

using namespace config_test;

namespace {

// The seeds are a complete ParGen.xml and a var.xml with two rows whose COB values use 0x and $
// notation. Every round mutates fresh copies of these.
const std::string Seeds[] = {
    "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
    "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>1</CAN_COB_Type_HB><CAN_NB_HB>8</CAN_NB_HB>"
    "<CAN_Data_HB>05 7F 1 2 3 4 5 6</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita>"
    "<Time_Out>500</Time_Out><Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->",
    Request_Xml(R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="T"/>)"
                R"(<row COB="$18FF0001" CAN_Type="1" ID_Modbus="2" Address_Word="9" Type="0" Quantity="64" CycTime="0" Mnemonic=""/>)"),
};

// Applies one to four random edits. Each edit replaces one character, inserts one, or erases one
// to eight, at a random place. The alphabet is weighted toward markup characters, digits and two
// high bytes. The loop stops early if the text becomes empty.
std::string Mutate(std::string text, std::mt19937& random)
{
    static const std::string alphabet = "<>/=\"' \t\n&;!-?x$0123456789ABCDEFabcdef\x80\xff";
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const std::size_t at = random() % text.size();
        const char c = alphabet[random() % alphabet.size()];
        switch (random() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        default: text.erase(at, 1 + random() % 8); break;
        }
    }
    return text;
}

TEST(Configuration_Mutation, ReadersSucceedOrNameTheFile)
{
    Temp_Folder dir;
    // The fixed seed makes every run mutate the same way, so the SCOPED_TRACE text of a failing
    // round can be replayed.
    std::mt19937 random(20958);
    auto compiler = std::make_unique<Bin_Compiler>();
    Request_Table read(Request_Kind::Read), write(Request_Kind::Write);
    int failures = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string pargen = Mutate(Seeds[0], random);
        const std::string var = Mutate(Seeds[1], random);
        Write_Text(dir / "ParGen.xml", pargen);
        Write_Text(dir / "var.xml", var);
        // var2.xml gets the same damaged text, so the write table meets the same damage as the
        // read table.
        Write_Text(dir / "var2.xml", var);
        auto expect_named = [&](const std::function<void()>& step, const char* file) {
            try {
                step();
            } catch (const std::runtime_error& e) {
                ++failures;
                EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            }
        };
        SCOPED_TRACE(pargen + "\n" + var);
        expect_named([&] { Load_ParGen_File(dir / "ParGen.xml"); }, "ParGen.xml");
        expect_named([&] { Load_Request_File(dir / "var.xml", read); }, "var.xml");
        expect_named([&] { Load_Request_File(dir / "var2.xml", write); }, "var2.xml");
        try {
            // The compiler reads all three files together, so its error only needs to name some
            // .xml file. On success both image sizes must hold: the fixed PG size, and one record
            // per poll.
            compiler->Create_Bin(Configuration_Files(dir.Path()));
            EXPECT_EQ(compiler->PG_Image().size(), PG_Image_Size);
            EXPECT_EQ(compiler->Polls_Image().size(), compiler->Params().N_Polls * Poll_Record_Size);
        } catch (const std::runtime_error& e) {
            ++failures;
            EXPECT_NE(std::string(e.what()).find(".xml"), std::string::npos) << e.what();
        }
        // Stops at the first failing round, so one broken reader does not repeat its failure over
        // all 1500 rounds.
        if (HasFailure()) break;
    }
    // The mutations must reach the error paths, not only the happy one.
    EXPECT_GT(failures, 100);
}

} // namespace
