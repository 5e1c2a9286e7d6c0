#include "Auto_Run.h"
#include "Fake_Link.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

namespace {
struct Recording_Host : Auto_Run_Host {
    std::vector<std::string> Lines;  // "init firmware project" per status change
    std::vector<std::string> Failures;
    void Show_Status(int i, int f, int p) override
    {
        Lines.push_back(std::to_string(i) + std::to_string(f) + std::to_string(p));
    }
    void Progress(int) override {}
    void Pause(int) override {}
    void Step_Failed(Auto_Line, const std::string& reason) override { Failures.push_back(reason); }
};

struct Auto_Rig {
    Temp_Dir Dir;
    Counting_Pacer Pacer;
    Fake_Link* Link;
    std::unique_ptr<TUSB_CAN> Worker;
    Sim_Model* Device;
    Recording_Host Host;

    explicit Auto_Rig(Sim_Options options = {})
    {
        auto link = std::make_unique<Fake_Link>(Pacer);
        Link = link.get();
        Device = &Link->Attach_Device(options);
        Worker = std::make_unique<TUSB_CAN>(std::move(link), Pacer);
        Write_Bytes(Dir / "fw.sim", Pattern_Bytes(300, 1));
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Dir / "proj/bank_PG.bin", Pattern_Bytes(2048, 2));
        Write_Bytes(Dir / "proj/bank_Polls.bin", Pattern_Bytes(96, 3));
    }

    Auto_Run_Result Run(std::vector<std::string> args)
    {
        return RunAutomatic(Parse_Update_Args(args), *Worker, Host);
    }
    std::vector<std::string> Args(const char* index, const char* fw, const char* fr, const char* pw, const char* pr)
    {
        return {"ttyFAKE0", index, fw, fr, pw, pr, Dir / "fw.sim", Dir / "proj/"};
    }
    bool No_Copies_Left() const
    {
        for (auto& e : std::filesystem::recursive_directory_iterator(Dir.Path))
            if (e.path().extension() == ".b79") return false;
        return true;
    }
};
}

TEST(UpdateArgs, Parsing)
{
    UpdateArgs a = Parse_Update_Args({"COM3", "0", "fw", "fr", "pw", "pr", "f.sim", "dir/"});
    EXPECT_TRUE(a.Given);
    EXPECT_EQ(a.PortArg, "COM3");
    EXPECT_EQ(a.CanIndexArg, 0);
    EXPECT_TRUE(a.DoFirmwareWrite && a.DoFirmwareRead && a.DoProjectWrite && a.DoProjectRead);

    a = Parse_Update_Args({"COM3", "abc", "NO", "FR", "PW", "NO", "x", "y"});
    EXPECT_EQ(a.CanIndexArg, -1);
    EXPECT_FALSE(a.DoFirmwareWrite);
    EXPECT_FALSE(a.DoFirmwareRead);  // FR without FW reads nothing back
    EXPECT_TRUE(a.DoProjectWrite);
    EXPECT_FALSE(a.DoProjectRead);

    a = Parse_Update_Args({"COM3", "8", "", "FW"});  // an empty argument ends the list
    EXPECT_FALSE(a.DoFirmwareWrite);
    EXPECT_FALSE(a.Requests_Something());
    EXPECT_TRUE(a.Given);
    EXPECT_FALSE(Parse_Update_Args({}).Given);
    EXPECT_EQ(Parse_Update_Args({"p", "$0B", "FWX"}).CanIndexArg, 11);
    EXPECT_FALSE(Parse_Update_Args({"p", "8", "FWX"}).DoFirmwareWrite);
}

TEST(UpdateArgs, WholeParameterStringAsOneArgumentIsSplit)
{
    char prog[] = "CAN_20958_Update", whole[] = "ttyUSB0 8 FW NO NO NO \"/my files/fw.sim\" \"/my proj/\"";
    char* argv[] = {prog, whole};
    auto args = Program_Arguments(2, argv, 1);
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[6], "/my files/fw.sim");
    EXPECT_EQ(args[7], "/my proj/");
}

TEST(AutoRun, FirmwareAndProjectWrittenVerifiedAndStarted)
{
    Auto_Rig rig;
    Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
    EXPECT_TRUE(r.Success);
    std::vector<std::string> expected = {"011", "111", "131", "141", "121", "123", "124", "122", "123", "124", "122"};
    EXPECT_EQ(rig.Host.Lines, expected);
    EXPECT_EQ(rig.Device->App_Starts, 1);
    EXPECT_EQ(rig.Link->Opened_As, "/dev/ttyFAKE0");
    EXPECT_TRUE(rig.No_Copies_Left());
    EXPECT_EQ(rig.Device->Byte_At(0x68000 + 2047), static_cast<std::uint8_t>(Pattern_Bytes(2048, 2)[2047]));
    // Every line and message of the whole run was one the adapter and the boot loader take.
    EXPECT_EQ(rig.Device->Rejected_Lines, 0);
    EXPECT_EQ(rig.Device->Rejected_Messages, 0);
}

TEST(AutoRun, FirmwareOnlyEndsWithoutStartingTheApplication)
{
    Auto_Rig rig;
    Auto_Run_Result r = rig.Run(rig.Args("0", "FW", "FR", "NO", "NO"));
    EXPECT_TRUE(r.Success);
    EXPECT_EQ(rig.Host.Lines.back(), "120");
    EXPECT_EQ(rig.Device->App_Starts, 0);
}

TEST(AutoRun, Failures)
{
    {
        Auto_Rig rig({.Silent = true});
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "211");  // Device Not Found, nothing else touched
        EXPECT_EQ(rig.Device->Writes, 0);
    }
    {
        Auto_Rig rig;  // missing firmware: "File Firmware not found", the device is started again
        std::filesystem::remove(rig.Dir / "fw.sim");
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "NO", "PW", "NO"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "171");
        EXPECT_EQ(rig.Device->App_Starts, 1);
        EXPECT_EQ(rig.Device->Writes, 0);
    }
    {
        Auto_Rig rig;  // missing project image: "File Project not found", the device is started
        std::filesystem::remove(rig.Dir / "proj/bank_Polls.bin");
        Auto_Run_Result r = rig.Run(rig.Args("8", "NO", "NO", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "107");
        EXPECT_EQ(rig.Device->App_Starts, 1);
    }
    {
        Auto_Rig rig({.Refuse_Every_Write = 1});  // the firmware write gives up: no record, no read-back
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "151");
        EXPECT_EQ(rig.Device->Writes, Max_Block_Attempts);
        EXPECT_EQ(rig.Device->Reads, 0);
        ASSERT_EQ(rig.Host.Failures.size(), 1u);
        EXPECT_NE(rig.Host.Failures[0].find("0x008000"), std::string::npos);
    }
    {
        Auto_Rig rig({.Bad_Byte = 0x68000 + 70});  // parameter image differs: the request image is skipped
        Auto_Run_Result r = rig.Run(rig.Args("8", "NO", "NO", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "106");
        EXPECT_EQ(rig.Device->Byte_At(0x50000), 0xFF);
        EXPECT_EQ(rig.Device->App_Starts, 0);
        ASSERT_EQ(rig.Host.Failures.size(), 1u);
        EXPECT_NE(rig.Host.Failures[0].find("offset 0x46"), std::string::npos) << rig.Host.Failures[0];
        EXPECT_TRUE(rig.No_Copies_Left());
    }
}

TEST(AutoRun, PortThatCannotBeOpenedStopsTheRunWithItsReason)
{
    Auto_Rig rig;
    rig.Link->Open_Error = "Cannot open serial port /dev/ttyFAKE0: permission denied";
    try {
        rig.Run(rig.Args("8", "FW", "NO", "NO", "NO"));
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot open serial port /dev/ttyFAKE0: permission denied");
    }
    EXPECT_EQ(rig.Host.Lines.back(), "010");
}

TEST(AutoRun, StatusTextsAndProgress)
{
    EXPECT_EQ(Auto_Status_Text(Auto_Line::Init, 2), "Device Not Found");
    EXPECT_EQ(Auto_Status_Text(Auto_Line::Firmware, 7), "File Firmware not found");
    EXPECT_EQ(Auto_Status_Text(Auto_Line::Project, 7), "File Project not found");
    EXPECT_EQ(Auto_Status_Text(Auto_Line::Project, 6), "Error After Read");
    Rgb lime = Auto_Status_Colour(Auto_Line::Firmware, 2);
    EXPECT_EQ(lime.G, 255);
    EXPECT_EQ(Progress_Percent(0x8000, 0x8000, 0x8000), 0);
    EXPECT_EQ(Progress_Percent(0x8040, 0x8000, 0x8000), 0);
    EXPECT_EQ(Progress_Percent(0x8040, 0x8000, 0x8100), 25);
    EXPECT_EQ(Progress_Percent(0x8140, 0x8000, 0x8100), 100);
}
