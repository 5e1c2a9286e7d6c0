// The whole chain without windows: a configuration compiled into its images, the parameter
// string the update window builds for it, and the update tool run with exactly that string
// against the simulated adapter and device.
#include "Programs.h"

#include "Command_Line.h"
#include "USavebincc.h"
#include "Update_Parameters.h"

#include <gtest/gtest.h>

namespace {

// Pads up to the next multiple of 64 that lies strictly above the size, so a whole block is always
// added. For example, 100 bytes becomes (100 / 64 + 1) * 64 = 128, and an exact 64 bytes becomes
// 128 rather than staying at 64.
std::string Padded_To_Blocks(std::string bytes)
{
    bytes.resize((bytes.size() / 64 + 1) * 64, '\0');
    return bytes;
}

// Reads the simulator's dump of the region that starts at `address`, named with six upper-case hex
// digits. For example, 0x68000 gives dump/region_068000.bin under `dir`.
std::string Region(const Temp_Dir& dir, std::uint32_t address)
{
    char name[32];
    std::snprintf(name, sizeof name, "dump/region_%06X.bin", address);
    return Read_Bytes(dir / name);
}

} // namespace

TEST(Update_Chain, Compiled_Configuration_Reaches_The_Device_Through_The_Parameter_String)
{
    Temp_Dir ws;
    const std::filesystem::path master = ws.Path / "MASTER";
    const std::filesystem::path conf = ws.Path / "PROJECTS" / "Plant 1";
    std::filesystem::create_directories(master);
    std::filesystem::create_directories(conf / "bin");
    // The firmware goes into MASTER. The check at the end expects these 100 bytes, padded to 128,
    // at device address 0x8000.
    Write_Bytes(master / "zer20958.sim", Pattern_Bytes(100, 5));
    Write_Bytes(conf / "ParGen.xml",
                "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
                "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
                "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita><Time_Out>500</Time_Out>"
                "<Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->");
    Write_Bytes(conf / "var.xml",
                "<COB_Request><row COB=\"0x181\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"0\" Type=\"2\" "
                "Quantity=\"4\" CycTime=\"1000\" Max_Error=\"3\"/></COB_Request><!--SW_VERSION = 2.000-->");
    Write_Bytes(conf / "var2.xml",
                "<COB_Request><row COB=\"0x201\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"16\" Type=\"1\" "
                "Quantity=\"2\"/></COB_Request><!--SW_VERSION = 2.000-->");
    // The compiler writes bank_PG.bin and bank_Polls.bin into conf/bin. Their fixed sizes are
    // asserted before any device work, so a compile failure stops the test here.
    Compile_Configuration(conf);
    const std::string pg = Read_Bytes(conf / "bin" / "bank_PG.bin");
    const std::string polls = Read_Bytes(conf / "bin" / "bank_Polls.bin");
    ASSERT_EQ(pg.size(), 2048u);
    ASSERT_EQ(polls.size(), 64u);

    // The simulated device's application runs at 125000 bit/s. The summary check at the end
    // confirms that the boot request was sent at that same rate.
    Simulator sim(ws, {"--app-rate", "125000"});
    ASSERT_TRUE(sim.Ready());
    // The CAN variant at 125000 bit/s, firmware and configuration with read-back.
    const std::string parameter = Build_Update_Parameters(
        {Update_Variant::CAN, sim.Port, 7, 0, true, master.string(), conf.string()});
    // The string is split the way a command line is, so the tool gets exactly the arguments the
    // update window's string carries.
    const Tool_Result r = Run_Update_Tool(ws, Split_Command_Line(parameter));
    // Stop returns the simulator's summary text, which the last two checks search.
    const std::string summary = sim.Stop();

    EXPECT_EQ(r.Code, 0) << parameter << "\n" << r.Out << r.Err;
    EXPECT_NE(r.Out.find("PROJECT : OK\n"), std::string::npos) << r.Out;
    EXPECT_EQ(Region(ws, 0x8000), Padded_To_Blocks(Pattern_Bytes(100, 5)));
    // The parameter image is expected at 0x68000 and the request image at 0x50000, each padded
    // like the firmware.
    EXPECT_EQ(Region(ws, 0x68000), Padded_To_Blocks(pg));
    EXPECT_EQ(Region(ws, 0x50000), Padded_To_Blocks(polls));
    EXPECT_NE(summary.find("boot_request_rate 125000\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("app_starts 1\n"), std::string::npos) << summary;
}
