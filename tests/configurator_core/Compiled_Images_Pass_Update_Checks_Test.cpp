// What the compiler writes, the update tool accepts: the images pass the same rules the
// tool checks before it sends anything.
#include "Configuration_Fixture.h"

#include "Image_Checks.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace config_test;

namespace {
std::string Rows(int count, int first_cob, const char* rest)
{
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += "<row COB=\"" + std::to_string(first_cob + i) + "\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"0\" " + rest + "/>";
    return rows;
}

const char* const Read_Row = R"(Type="3" Quantity="1" CycTime="100" Max_Error="3" Mnemonic="")";
const char* const Write_Row = R"(Type="1" Quantity="2" Mnemonic="")";
}

TEST(Compiled_Images, PassTheUpdateToolsChecks)
{
    struct Row {
        const char* Name;
        int Reads, Writes;
        bool Heartbeat;
    };
    for (const Row& r : {Row{"no files at all", -1, -1, false}, Row{"one of each, heartbeat", 1, 1, true},
                         Row{"only write requests", 0, 7, false}, Row{"the editors' 500 + 500", 500, 500, true},
                         Row{"the device's 1024", 512, 512, false}}) {
        SCOPED_TRACE(r.Name);
        Temp_Folder dir;
        if (r.Reads >= 0) Write_Text(dir / "var.xml", Request_Xml(Rows(r.Reads, 0x100, Read_Row)));
        if (r.Writes >= 0) Write_Text(dir / "var2.xml", Request_Xml(Rows(r.Writes, 0x500, Write_Row)));
        if (r.Heartbeat)
            Write_Text(dir / "ParGen.xml",
                       "<General_Parameter><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_HB>0x701</CAN_COB_HB><CAN_NB_HB>2</CAN_NB_HB>"
                       "<CAN_Data_HB>05 7F</CAN_Data_HB></General_Parameter>");
        Compile_Configuration(dir.Path());
        const auto pg = Read_Bytes(dir / "bin" / "bank_PG.bin");
        const auto polls = Read_Bytes(dir / "bin" / "bank_Polls.bin");
        EXPECT_EQ(polls.size(), 32u * static_cast<std::size_t>(std::max(r.Reads, 0) + std::max(r.Writes, 0)));
        auto problem = Check_Project_Images("bank_PG.bin", pg, "bank_Polls.bin", polls);
        EXPECT_FALSE(problem) << *problem;

        // The checks see what they should: the same images with one byte changed fail.
        auto damaged = pg;
        ++damaged[40];
        EXPECT_TRUE(Check_Project_Images("bank_PG.bin", damaged, "bank_Polls.bin", polls));
    }
}
