#include "Auto_Run.h"
#include "Fake_Link.h"
#include "Ports.h"
#include "Read_Back.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <tuple>
#include <map>

namespace {
struct Recording_Host : Auto_Run_Host {
    std::vector<std::string> Lines;  // "init firmware project" per status change
    std::vector<std::string> Failures;
    std::vector<std::string> Notes;
    std::function<void(const std::string&)> On_Status;
    // The codes as digits: "011" is INIT Waiting, FIRMWARE and PROJECT Waiting.
    void Show_Status(Init_Status i, Step_Status f, Step_Status p) override
    {
        Lines.push_back(std::to_string(static_cast<int>(i)) + std::to_string(static_cast<int>(f)) +
                        std::to_string(static_cast<int>(p)));
        if (On_Status) On_Status(Lines.back());
    }
    void Progress(int) override {}
    void Pause(int) override {}
    void Step_Failed(Auto_Line, const std::string& reason) override { Failures.push_back(reason); }
    void Show_Note(const std::string& text) override { Notes.push_back(text); }
    void Device_Found(int index, Rate_Source) override { Found.push_back(index); }
    void Run_Ended(const Auto_Run_Result& r) override { Ended.push_back(r); }
    std::vector<int> Found;
    std::vector<Auto_Run_Result> Ended;

    // A stop asked of the host, as a signal is asked of batch mode: handed to the worker only
    // when the run looks for one, or waits for a request.
    std::atomic<bool> Stop_Asked{false};
    TUSB_CAN* Worker = nullptr;
    void Pass_On_Stop() override
    {
        if (Stop_Asked && Worker) Worker->Request_Stop();
    }
    void Wait_Request(TUSB_CAN& worker) override
    {
        Pass_On_Stop();
        Run_Host::Wait_Request(worker);
    }
};

struct Auto_Rig {
    Temp_Dir Dir;
    Scoped_Temp_Folder Tmp{Dir / "tmp"};  // where read-back copies go
    Holding_Pacer Pacer;
    Fake_Link* Link;
    std::unique_ptr<TUSB_CAN> Worker;
    Sim_Model* Device;
    Recording_Host Host;

    explicit Auto_Rig(Sim_Options options = {})
    {
        auto link = std::make_unique<Fake_Link>(Pacer);
        Link = link.get();
        Device = &Link->Attach_Device(options);
        Worker = std::make_unique<TUSB_CAN>(std::make_unique<Text_Adapter>(std::move(link), Pacer), Pacer);
        Write_Bytes(Dir / "fw.sim", Pattern_Bytes(300, 1));
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Dir / "proj/bank_PG.bin", Parameter_Image(3));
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
    int Copies_In(const std::string& folder) const
    {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".b79";
        return n;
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
    // Each image compared first (9), then written (3) and read back (4).
    std::vector<std::string> expected = {"011", "111", "191", "131", "141", "121", "129", "123",
                                         "124", "122", "129", "123", "124", "122"};
    EXPECT_EQ(rig.Host.Lines, expected);
    EXPECT_EQ(r.Bit_Rate_Index, 8);
    EXPECT_EQ(r.Firmware.Status, Step_Status::OK);
    EXPECT_TRUE(r.Firmware.Reason.empty());
    EXPECT_EQ(rig.Device->App_Starts, 1);
    EXPECT_EQ(rig.Link->Opened_As, Port_Device_Path("ttyFAKE0"));
    EXPECT_TRUE(rig.No_Copies_Left());
    EXPECT_EQ(rig.Device->Byte_At(0x68000 + 2047), static_cast<std::uint8_t>(Parameter_Image(3)[2047]));
    // Every line and message of the whole run was one the adapter and the boot loader take.
    EXPECT_EQ(rig.Device->Rejected_Lines, 0);
    EXPECT_EQ(rig.Device->Rejected_Messages, 0);
}

TEST(AutoRun, FirmwareOnlyEndsWithoutStartingTheApplication)
{
    Auto_Rig rig;
    Auto_Run_Result r = rig.Run(rig.Args("0", "FW", "FR", "NO", "NO"));
    EXPECT_TRUE(r.Success);
    EXPECT_EQ(r.Bit_Rate_Index, 8);  // found by the scan at 250000 bit/s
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
        EXPECT_EQ(r.Init, Init_Status::Device_Not_Found);
        EXPECT_EQ(r.Bit_Rate_Index, -1);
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
        // The firmware write gives up: no record, no read-back, and the device stays in its
        // boot loader for a second run.
        Auto_Rig rig({.Refuse_Every_Write = 1});
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "151");
        EXPECT_EQ(rig.Device->Writes, Max_Block_Attempts);
        EXPECT_EQ(rig.Device->Reads, 1);  // the firmware record, compared before the write
        EXPECT_EQ(rig.Device->App_Starts, 0);
        EXPECT_TRUE(rig.Device->In_Boot_Loader);
        ASSERT_EQ(rig.Host.Failures.size(), 1u);
        EXPECT_NE(rig.Host.Failures[0].find("0x008000"), std::string::npos);
        EXPECT_EQ(r.Firmware.Reason, rig.Host.Failures[0]);
        EXPECT_FALSE(r.Firmware.Mismatch);
        EXPECT_EQ(rig.Host.Notes, std::vector<std::string>{Note_Firmware_Unfinished});
    }
    {
        Auto_Rig rig({.Bad_Byte = 0x8000 + 5});  // the firmware reads back different: not started either
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), "161");
        ASSERT_TRUE(r.Firmware.Mismatch);
        EXPECT_EQ(r.Firmware.Mismatch->Offset, 5u);
        EXPECT_EQ(r.Firmware.Mismatch->Copy_Byte, static_cast<std::uint8_t>(~Pattern_Bytes(300, 1)[5]));
        EXPECT_EQ(rig.Device->App_Starts, 0);
        EXPECT_EQ(rig.Device->Byte_At(0x68000), 0xFF);  // nor is the project written over it
        EXPECT_EQ(rig.Host.Notes, std::vector<std::string>{Note_Firmware_Unfinished});
        EXPECT_TRUE(rig.No_Copies_Left());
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
        EXPECT_EQ(r.Project.Status, Step_Status::Error_After_Read);
        ASSERT_TRUE(r.Project.Mismatch);
        EXPECT_EQ(r.Project.Mismatch->Offset, 0x46u);
        EXPECT_EQ(rig.Host.Notes, std::vector<std::string>{Note_Project_Unfinished});
        EXPECT_TRUE(rig.No_Copies_Left());
    }
}

// The first failure in run order is the run's outcome; the host hears of the end on every path.
TEST(AutoRun, OutcomeIsTheFirstFailure)
{
    struct Case {
        const char* Name;
        Sim_Options Device;
        std::function<void(Auto_Rig&)> Prepare;
        std::vector<std::string> Args;  // index FW FR PW PR
        Exit_Code Outcome;
        bool Ends_On_Link;  // the port or the adapter failed: the run ends with its text in Error
    } cases[] = {
        {"all OK", {}, {}, {"8", "FW", "FR", "PW", "PR"}, Exit_Code::OK, false},
        {"no device", {.Silent = true}, {}, {"8", "FW", "FR", "PW", "PR"}, Exit_Code::No_Device, false},
        {"not found at any scanned rate", {.Silent = true}, {}, {"0", "FW", "NO", "NO", "NO"}, Exit_Code::No_Device, false},
        {"write refused", {.Refuse_Every_Write = 1}, {}, {"8", "FW", "FR", "PW", "PR"}, Exit_Code::Step_Failed, false},
        {"read-back differs", {.Bad_Byte = 0x68000 + 3}, {}, {"8", "FW", "FR", "PW", "PR"}, Exit_Code::Difference, false},
        {"read-back fails", {.Drop_Every_Read = 1}, {}, {"8", "FW", "FR", "NO", "NO"}, Exit_Code::Step_Failed, false},
        {"firmware file missing", {}, [](Auto_Rig& r) { std::filesystem::remove(r.Dir / "fw.sim"); },
         {"8", "FW", "NO", "PW", "NO"}, Exit_Code::Step_Failed, false},
        // The file check comes first: the port that would not open is never tried.
        {"bad file and a port that does not open", {},
         [](Auto_Rig& r) {
             Write_Bytes(r.Dir / "fw.sim", "");
             r.Link->Open_Error = "Cannot open serial port /dev/ttyFAKE0: permission denied";
         },
         {"8", "FW", "NO", "NO", "NO"}, Exit_Code::Step_Failed, false},
        {"port does not open", {}, [](Auto_Rig& r) { r.Link->Open_Error = "Cannot open serial port: busy"; },
         {"8", "FW", "NO", "NO", "NO"}, Exit_Code::Link_Failed, true},
        {"adapter gone in a read-back", {}, [](Auto_Rig& r) { r.Link->Fail_After_Reads = 2; },
         {"8", "FW", "FR", "PW", "PR"}, Exit_Code::Link_Failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig(c.Device);
        if (c.Prepare) c.Prepare(rig);
        std::vector<std::string> args = rig.Args(c.Args[0].c_str(), c.Args[1].c_str(), c.Args[2].c_str(),
                                                 c.Args[3].c_str(), c.Args[4].c_str());
        const Auto_Run_Result r = rig.Run(args);
        EXPECT_EQ(r.Outcome, c.Outcome);
        EXPECT_EQ(r.Success, c.Outcome == Exit_Code::OK);
        EXPECT_EQ(r.Error.empty(), !c.Ends_On_Link) << r.Error;
        ASSERT_EQ(rig.Host.Ended.size(), 1u);
        EXPECT_EQ(rig.Host.Ended[0].Outcome, c.Outcome);
        EXPECT_EQ(rig.Host.Ended[0].Error, r.Error);
        // Only a device that answered has a bit rate, and the host heard it before INIT went OK.
        const bool found = rig.Host.Ended[0].Init == Init_Status::OK;
        EXPECT_EQ(rig.Host.Found, found ? std::vector<int>{8} : std::vector<int>{});
    }
}

TEST(AutoRun, PortThatCannotBeOpenedStopsTheRunWithItsReason)
{
    Auto_Rig rig;
    rig.Link->Open_Error = "Cannot open serial port /dev/ttyFAKE0: permission denied";
    // The port failed, as when the adapter goes away.
    const Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "NO", "NO", "NO"));
    EXPECT_EQ(r.Outcome, Exit_Code::Link_Failed);
    EXPECT_EQ(r.Error, "Cannot open serial port /dev/ttyFAKE0: permission denied");
    EXPECT_EQ(rig.Host.Lines.back(), "010");
}

TEST(AutoRun, StatusTextsAndProgress)
{
    // Each code keeps its number, text and colour on the panel.
    struct Case {
        Step_Status Status;
        int Code;
        const char* Firmware_Text;
        Rgb Colour;
    } cases[] = {
        {Step_Status::Not_Used, 0, "Not Used", {128, 128, 128}},
        {Step_Status::Waiting, 1, "Waiting...", {0, 0, 0}},
        {Step_Status::OK, 2, "OK", {0, 255, 0}},
        {Step_Status::Writing, 3, "Write in Progress...", {0, 128, 0}},
        {Step_Status::Reading, 4, "Read in Progress...", {0, 0, 255}},
        {Step_Status::Error, 5, "Error", {255, 0, 0}},
        {Step_Status::Error_After_Read, 6, "Error After Read", {255, 0, 0}},
        {Step_Status::File_Not_Found, 7, "File Firmware not found", {255, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.Status), c.Code);
        EXPECT_EQ(Auto_Status_Text(Auto_Line::Firmware, c.Status), c.Firmware_Text);
        const Rgb colour = Auto_Status_Colour(Auto_Line::Project, c.Status);
        EXPECT_EQ(std::tie(colour.R, colour.G, colour.B), std::tie(c.Colour.R, c.Colour.G, c.Colour.B)) << c.Code;
    }
    EXPECT_EQ(Auto_Status_Text(Auto_Line::Project, Step_Status::File_Not_Found), "File Project not found");
    EXPECT_EQ(Auto_Status_Text(Init_Status::Waiting), "Waiting...");
    EXPECT_EQ(Auto_Status_Text(Init_Status::OK), "OK");
    EXPECT_EQ(Auto_Status_Text(Init_Status::Device_Not_Found), "Device Not Found");
    EXPECT_EQ(Auto_Status_Colour(Init_Status::Device_Not_Found).R, 255);
    EXPECT_EQ(static_cast<int>(Init_Status::Device_Not_Found), 2);
    EXPECT_EQ(Progress_Percent(0x8000, 0x8000, 0x8000), 0);
    EXPECT_EQ(Progress_Percent(0x8040, 0x8000, 0x8000), 0);
    EXPECT_EQ(Progress_Percent(0x8040, 0x8000, 0x8100), 25);
    EXPECT_EQ(Progress_Percent(0x8140, 0x8000, 0x8100), 100);
}

// Once the run has ended, a step still waiting never started; every other line stays.
TEST(AutoRun, FinalTexts)
{
    struct Case {
        Auto_Line Line;
        Step_Status Status;
        const char* Text;
    } cases[] = {
        {Auto_Line::Firmware, Step_Status::Waiting, "Not Started"},
        {Auto_Line::Project, Step_Status::Waiting, "Not Started"},
        {Auto_Line::Firmware, Step_Status::Not_Used, "Not Used"},
        {Auto_Line::Project, Step_Status::Writing, "Write in Progress..."},
        {Auto_Line::Project, Step_Status::OK, "OK"},
        {Auto_Line::Firmware, Step_Status::Error, "Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Auto_Final_Text(c.Line, c.Status), c.Text) << static_cast<int>(c.Status);
        const Rgb colour = Auto_Final_Colour(c.Line, c.Status);
        const Rgb expected = std::string(c.Text) == "Not Started" ? Rgb{128, 128, 128} : Auto_Status_Colour(c.Line, c.Status);
        EXPECT_EQ(colour.R, expected.R);
        EXPECT_EQ(colour.G, expected.G);
        EXPECT_EQ(colour.B, expected.B);
    }
}

namespace {
std::string Polls_Of(std::size_t records) { return Pattern_Bytes(32 * records, 3); }

struct Bad_Files {
    const char* Name;
    std::string Firmware, Pg, Polls;
    const char* Last_Line;                  // INIT, FIRMWARE, PROJECT codes once the run ended
    std::vector<std::string> Reason_Parts;  // each appears in a reason given
};
}

TEST(AutoRun, FileThatBreaksARuleStopsTheRunBeforeThePortIsOpened)
{
    const std::string fw = Pattern_Bytes(300, 1), pg = Parameter_Image(3), polls = Polls_Of(3);
    std::string bad_sum = pg;
    bad_sum[100] = static_cast<char>(bad_sum[100] + 1);
    const Bad_Files cases[] = {
        {"empty firmware", "", pg, polls, "051", {"fw.sim", "empty", "0 bytes", "at least 1 byte"}},
        {"firmware whose padding reaches the request area", Pattern_Bytes(0x48000), pg, polls, "051",
         {"fw.sim", "294912 bytes", "firmware area", "at most 294911 bytes"}},
        {"firmware past its area", Pattern_Bytes(0x48000 + 100), pg, polls, "051", {"295012 bytes", "294911"}},
        {"empty parameter image", fw, "", polls, "015", {"bank_PG.bin", "0 bytes", "exactly 2048 bytes"}},
        {"short parameter image", fw, pg.substr(0, 100), polls, "015", {"bank_PG.bin", "100 bytes", "2048"}},
        {"parameter image past its area", fw, Pattern_Bytes(65792), polls, "015",
         {"bank_PG.bin", "65792 bytes", "parameter area", "at most 65791 bytes"}},
        {"parameter image with a wrong checksum", fw, bad_sum, polls, "015", {"bank_PG.bin", "checksum"}},
        {"request image of broken records", fw, pg, Pattern_Bytes(100), "015",
         {"bank_Polls.bin", "100 bytes", "32-byte request records"}},
        {"request image of too many records", fw, Parameter_Image(1025), Polls_Of(1025), "015",
         {"bank_Polls.bin", "32800 bytes", "1025 request records", "at most 1024"}},
        {"request image past its area", fw, pg, Pattern_Bytes(98304), "015",
         {"bank_Polls.bin", "98304 bytes", "request area", "at most 98303 bytes"}},
        {"request count that does not match", fw, Parameter_Image(2), polls, "015",
         {"bank_Polls.bin", "96 bytes", "3 request records", "bank_PG.bin", "request count of 2"}},
        {"both steps", "", pg.substr(0, 2047), polls, "055", {"fw.sim", "bank_PG.bin", "2047 bytes"}},
    };
    for (const Bad_Files& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig;
        Write_Bytes(rig.Dir / "fw.sim", c.Firmware);
        Write_Bytes(rig.Dir / "proj/bank_PG.bin", c.Pg);
        Write_Bytes(rig.Dir / "proj/bank_Polls.bin", c.Polls);
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(rig.Host.Lines.back(), c.Last_Line);
        std::string reasons;
        for (const std::string& f : rig.Host.Failures) reasons += f + "\n";
        for (const std::string& part : c.Reason_Parts) EXPECT_NE(reasons.find(part), std::string::npos) << part << " in " << reasons;
        EXPECT_EQ(rig.Host.Notes, std::vector<std::string>{Note_Nothing_Sent});
        // Nothing at all reached the adapter: the port was not even opened.
        EXPECT_TRUE(rig.Link->Opened_As.empty());
        EXPECT_TRUE(rig.Link->Writes.empty());
    }
}

TEST(AutoRun, LargestFirmwareAndAnEmptyRequestImageFitTheirAreas)
{
    Auto_Rig rig;
    const std::string fw = Pattern_Bytes(0x47FFF, 9);
    Write_Bytes(rig.Dir / "fw.sim", fw);
    Write_Bytes(rig.Dir / "proj/bank_PG.bin", Parameter_Image(0));
    Write_Bytes(rig.Dir / "proj/bank_Polls.bin", "");
    Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "NO", "PW", "NO"));
    ASSERT_TRUE(r.Success) << (rig.Host.Failures.empty() ? "" : rig.Host.Failures[0]);
    EXPECT_EQ(rig.Device->Byte_At(0x8000 + 0x47FFE), static_cast<std::uint8_t>(fw.back()));
    // Each transfer stays inside its area: firmware up to 0x4FFFF, then one block of zeros for
    // the empty request image, the parameter image and the firmware record.
    std::map<std::uint32_t, std::uint32_t> regions;  // start -> end
    for (auto it = rig.Device->Memory.begin(); it != rig.Device->Memory.end(); ++it) {
        if (!regions.empty() && std::prev(regions.end())->second == it->first) ++std::prev(regions.end())->second;
        else regions[it->first] = it->first + 1;
    }
    std::map<std::uint32_t, std::uint32_t> expected = {
        {0x8000, 0x50000 + 0x40}, {0x68000, 0x68000 + 2048 + 64}, {0x78100, 0x78100 + 12}};
    EXPECT_EQ(regions, expected);
    EXPECT_EQ(rig.Device->Byte_At(0x4FFFF), 0x00);
    EXPECT_EQ(rig.Device->Byte_At(0x50000), 0x00);  // the empty request image: one block of zeros
    EXPECT_EQ(rig.Device->App_Starts, 1);
}

TEST(AutoRun, LineThatDropsDuringTheReadBackLeavesNoCopyAndNoStartedDevice)
{
    Auto_Rig rig;
    rig.Link->Fail_After_Reads = 2;
    const Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
    EXPECT_EQ(r.Outcome, Exit_Code::Link_Failed);
    EXPECT_EQ(r.Error, "Write error (Error: 5) ");
    EXPECT_TRUE(rig.No_Copies_Left());
    EXPECT_EQ(rig.Host.Lines.back(), "151");  // the read-back that was cut short shows "Error"
    ASSERT_FALSE(rig.Host.Failures.empty());
    EXPECT_EQ(rig.Host.Failures.back(), "Write error (Error: 5) ");
    EXPECT_EQ(rig.Host.Notes, std::vector<std::string>{Note_Link_Lost});
    EXPECT_EQ(rig.Device->App_Starts, 0);
}

TEST(AutoRun, StopEndsTheRunAfterTheBlockInHandAndSaysWhatTheDeviceHolds)
{
    const struct {
        const char* Name;
        // The stop comes inside the next block once the device has taken this many writes, or once it
        // has answered this many reads (while the tool still takes the last answer in).
        int After_Writes, After_Reads;
        std::vector<std::string> Notes;
        int App_Starts;
        const char* Last_Line;
    } cases[] = {
        // Nothing was written: the device goes back to its application, the lines never started.
        {"before the first write", 0, -1, {Note_Stopped_Nothing_Written}, 1, "111"},
        // A signal while the record was read for the comparison: batch mode hands it over after.
        {"after the firmware record was read, before the first block", -2, 1, {Note_Stopped_Nothing_Written}, 1, "111"},
        {"in the firmware write", 2, -1, {Note_Firmware_Unfinished}, 0, "151"},
        {"in the firmware read-back", -1, 2, {Note_Firmware_Unfinished}, 0, "151"},
        {"in the project write", 5 + 1 + 2, -1, {Note_Project_Unfinished}, 0, "125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig;
        // The worker asks for the stop itself, between two frames: in the middle of a block; or
        // asks the host for it, which hands it on later (After_Writes -2).
        bool asked = false;
        rig.Host.Worker = rig.Worker.get();
        rig.Pacer.Hold = [&] {
            const bool there = c.After_Writes > 0 ? rig.Device->Writes >= c.After_Writes
                                                  : c.After_Reads >= 0 && rig.Device->Reads >= c.After_Reads;
            if (there && !asked) {
                if (c.After_Writes == -2) rig.Host.Stop_Asked = true;
                else rig.Worker->Request_Stop();
            }
            asked = asked || there;
            return false;
        };
        rig.Host.On_Status = [&](const std::string& line) {
            if (c.After_Writes == 0 && line == "111") rig.Worker->Request_Stop();
        };
        Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_FALSE(r.Success);
        EXPECT_TRUE(r.Stopped);
        EXPECT_EQ(r.Outcome, Exit_Code::Stopped);
        EXPECT_EQ(rig.Host.Lines.back(), c.Last_Line);
        EXPECT_EQ(rig.Host.Notes, c.Notes);
        EXPECT_EQ(rig.Device->App_Starts, c.App_Starts);
        EXPECT_TRUE(rig.No_Copies_Left());
        if (c.App_Starts == 1) {
            EXPECT_EQ(rig.Device->Writes, 0);
            EXPECT_TRUE(rig.Host.Failures.empty());
            continue;
        }
        // The block in hand was finished, and no other was begun.
        if (c.After_Writes > 0) { EXPECT_EQ(rig.Device->Writes, c.After_Writes + 1); }
        if (c.After_Reads >= 0) { EXPECT_EQ(rig.Device->Reads, c.After_Reads); }
        ASSERT_EQ(rig.Host.Failures.size(), 1u);
        EXPECT_EQ(rig.Host.Failures[0].rfind("Stopped by the user before the block at 0x", 0), 0u) << rig.Host.Failures[0];
    }
}

TEST(AutoRun, ReadBackDifferenceCountsOnlyOnceTwoFreshReadsAgree)
{
    std::vector<Read_Flip> every_time;  // each read of the firmware's second block flips another byte
    for (int n = 1; n <= 1 + Max_Fresh_Reads; ++n) every_time.push_back({n, n - 1, 0x01, 0x8040});
    const struct {
        const char* Name;
        Sim_Options Device;
        bool Firmware;  // else the project images
        Exit_Code Outcome;
        Step_Status Status;
    } cases[] = {
        {"a bit flipped in the firmware's read-back", {.Flips = {{1, 10, 0x01, 0x8040}}}, true, Exit_Code::OK,
         Step_Status::OK},
        {"a bit flipped in bank_PG.bin's read-back", {.Flips = {{1, 3, 0x40, 0x68040}}}, false, Exit_Code::OK,
         Step_Status::OK},
        {"a block that reads differently every time", {.Flips = every_time}, true, Exit_Code::Step_Failed,
         Step_Status::Error},
        {"a byte the device holds wrong", {.Bad_Byte = 0x8000 + 70}, true, Exit_Code::Difference,
         Step_Status::Error_After_Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig(c.Device);
        const Auto_Run_Result r =
            rig.Run(c.Firmware ? rig.Args("8", "FW", "FR", "NO", "NO") : rig.Args("8", "NO", "NO", "PW", "PR"));
        EXPECT_EQ(r.Outcome, c.Outcome);
        const Step_Result& step = c.Firmware ? r.Firmware : r.Project;
        EXPECT_EQ(step.Status, c.Status);
        if (c.Outcome == Exit_Code::Difference) {
            ASSERT_TRUE(step.Mismatch);
            EXPECT_EQ(step.Mismatch->Offset, 70u);
        }
        EXPECT_TRUE(rig.No_Copies_Left());
    }
}

TEST(AutoRun, ReadBackCopiesGoToTheTemporaryFolder)
{
    // The firmware's folder may be read-only (a shared folder, a CD): nothing is made beside it.
    Auto_Rig rig;
    int beside = -1, in_temporary = -1;
    rig.Host.On_Status = [&](const std::string& line) {
        if (line != "140") return;
        beside = rig.Copies_In(rig.Dir.Path.string());
        in_temporary = rig.Copies_In(rig.Dir / "tmp");
    };
    EXPECT_TRUE(rig.Run(rig.Args("8", "FW", "FR", "NO", "NO")).Success);
    EXPECT_EQ(beside, 0);
    EXPECT_EQ(in_temporary, 1);
    EXPECT_TRUE(rig.No_Copies_Left());
}

namespace {
// What a write leaves in the device: the file, then zeros to the end of the block after its last byte.
std::string Padded(const std::string& file) { return file + std::string(64 - file.size() % 64, '\0'); }

// Puts `bytes` into the device's memory at `address`, as an earlier update left them.
void Hold(Sim_Model& device, std::uint32_t address, const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) device.Memory[address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
}

// The device holds everything the rig's files would put there, firmware record included.
void Hold_Everything(Auto_Rig& rig)
{
    const std::string fw = Read_Bytes(rig.Dir / "fw.sim");
    Hold(*rig.Device, 0x8000, Padded(fw));
    Hold(*rig.Device, 0x68000, Padded(Read_Bytes(rig.Dir / "proj/bank_PG.bin")));
    Hold(*rig.Device, 0x50000, Padded(Read_Bytes(rig.Dir / "proj/bank_Polls.bin")));
    std::uint32_t sum = 0;
    for (char c : fw) sum += static_cast<unsigned char>(c);
    std::string record;
    for (std::uint32_t v : {0x8000u, 0x8000u + static_cast<std::uint32_t>(fw.size()), sum})
        for (int i = 0; i < 4; ++i) record += static_cast<char>(v >> (8 * i));
    Hold(*rig.Device, 0x78100, record);
}
}

TEST(AutoRun, WhatTheDeviceHoldsIsNotWrittenAgain)
{
    Auto_Rig rig;
    Hold_Everything(rig);
    const std::map<std::uint32_t, std::uint8_t> before = rig.Device->Memory;
    const Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
    EXPECT_TRUE(r.Success);
    // Compare, skipped; then both project images compared and skipped.
    const std::vector<std::string> expected = {"011", "111", "191", "181", "189", "188"};
    EXPECT_EQ(rig.Host.Lines, expected);
    EXPECT_EQ(rig.Device->Writes, 0);
    EXPECT_EQ(rig.Device->Memory, before);
    EXPECT_EQ(rig.Device->App_Starts, 1);
    ASSERT_EQ(r.Compared.size(), 3u);
    for (const Image_Comparison& c : r.Compared) {
        EXPECT_TRUE(c.Skipped) << c.Image;
        EXPECT_EQ(c.Figures.Compared, c.Figures.Size) << c.Image;
    }
    EXPECT_EQ(r.Compared[0].Figures.Size, 320u);
    EXPECT_EQ(r.Compared[1].Figures.Size, 2112u);
    EXPECT_EQ(r.Compared[2].Figures.Size, 128u);
    // The request image, which nothing else proves, was read twice block by block.
    EXPECT_TRUE(rig.No_Copies_Left());
}

TEST(AutoRun, ForceWriteWritesWhatTheDeviceHolds)
{
    Auto_Rig rig;
    Hold_Everything(rig);
    const Auto_Run_Result r =
        RunAutomatic(Parse_Update_Args(rig.Args("8", "FW", "NO", "PW", "NO")), *rig.Worker, rig.Host, {.Force_Write = true, .Last_Found = {}});
    EXPECT_TRUE(r.Success);
    EXPECT_TRUE(r.Compared.empty());
    EXPECT_EQ(rig.Device->Reads, 0);
    EXPECT_EQ(rig.Device->Writes, (300 / 64 + 1) + 1 + 33 + (96 / 64 + 1));
}

TEST(AutoRun, OnlyAWholeAreaReadAndEqualIsSkipped)
{
    const struct {
        const char* Name;
        std::uint32_t Address;  // a byte of the device that differs from what the write would leave
        int Writes;             // blocks written: the image that differs, whole, and nothing else
        Step_Status Firmware, Project;
    } cases[] = {
        {"firmware, first byte", 0x8000, 5 + 1, Step_Status::OK, Step_Status::Skipped},
        {"firmware, a middle byte", 0x8000 + 150, 5 + 1, Step_Status::OK, Step_Status::Skipped},
        {"firmware, last byte", 0x8000 + 299, 5 + 1, Step_Status::OK, Step_Status::Skipped},
        {"firmware, padding of the last block", 0x8000 + 319, 5 + 1, Step_Status::OK, Step_Status::Skipped},
        {"firmware record", 0x78100 + 9, 5 + 1, Step_Status::OK, Step_Status::Skipped},
        {"parameter image, its checksum", 0x68000 + 2045, 33, Step_Status::Skipped, Step_Status::OK},
        {"parameter image, first byte", 0x68000, 33, Step_Status::Skipped, Step_Status::OK},
        {"parameter image, padding block", 0x68000 + 2100, 33, Step_Status::Skipped, Step_Status::OK},
        {"request image, last byte", 0x50000 + 95, 2, Step_Status::Skipped, Step_Status::OK},
        {"request image, padding", 0x50000 + 127, 2, Step_Status::Skipped, Step_Status::OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig;
        Hold_Everything(rig);
        const std::uint8_t right = rig.Device->Memory[c.Address];
        rig.Device->Memory[c.Address] ^= 0x01;
        const Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "FR", "PW", "PR"));
        EXPECT_TRUE(r.Success);
        EXPECT_EQ(r.Firmware.Status, c.Firmware);
        EXPECT_EQ(r.Project.Status, c.Project);
        EXPECT_EQ(rig.Device->Writes, c.Writes);
        EXPECT_EQ(rig.Device->Memory[c.Address], right);  // written whole: the byte is right again
        ASSERT_EQ(r.Compared.size(), 3u);
        int written = 0;
        for (const Image_Comparison& x : r.Compared) written += !x.Skipped;
        EXPECT_EQ(written, 1);
    }
}

TEST(AutoRun, AFaultyReadDuringTheComparisonNeverSkips)
{
    // Every read answer short of its last frame; every read answer with a damaged frame; the
    // second half of the answer to the firmware's first block held back until the tool gave it
    // up; a bit flipped in the record's answer.
    const struct {
        const char* Name;
        Sim_Options Options;
    } cases[] = {
        {"answers cut short", {.Drop_Every_Read = 1}},
        {"damaged frames", {.Corrupt_Every_Read = 1}},
        {"late half of an answer", {.Stall_Read = 2, .Stall_Ms = 200}},
        {"flipped bit", {.Flips = {{1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig(c.Options);
        // A firmware of one repeated byte: a stale half of an answer carries what the file holds
        // anywhere. The device differs from it in the second half of the second block only.
        Write_Bytes(rig.Dir / "fw.sim", std::string(300, '\x5A'));
        Hold_Everything(rig);
        rig.Device->Memory[0x8000 + 64 + 40] ^= 0x80;
        const Auto_Run_Result r = rig.Run(rig.Args("8", "FW", "NO", "NO", "NO"));
        ASSERT_EQ(r.Compared.size(), 1u);
        EXPECT_FALSE(r.Compared[0].Skipped);
        EXPECT_NE(r.Firmware.Status, Step_Status::Skipped);
        EXPECT_EQ(rig.Device->Writes, 5 + 1);
    }
}

TEST(AutoRun, ScanTriesTheLogsRateThenTheImagesFirst)
{
    const struct {
        const char* Name;
        std::optional<std::uint32_t> Last_Found;
        std::uint32_t Image_Rate, App_Rate;
        Rate_Source Source;
        int Tried;  // rates tried before the device answered, that one included
    } cases[] = {
        {"the log's rate answers", 125000, 500000, 125000, Rate_Source::Log, 1},
        {"the log's rate is stale, the image's answers", 250000, 500000, 500000, Rate_Source::Image, 2},
        {"neither", 20000, 50000, 62500, Rate_Source::Scan, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Auto_Rig rig({.App_Rate = c.App_Rate});
        std::string pg = Parameter_Image(3);
        for (int i = 0; i < 4; ++i) pg[i] = static_cast<char>(c.Image_Rate >> (8 * i));
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < 2044; ++i) sum += static_cast<unsigned char>(pg[i]);
        for (int i = 0; i < 4; ++i) pg[2044 + i] = static_cast<char>(sum >> (8 * i));
        Write_Bytes(rig.Dir / "proj/bank_PG.bin", pg);
        const Auto_Run_Result r = RunAutomatic(Parse_Update_Args(rig.Args("0", "NO", "NO", "PW", "NO")), *rig.Worker,
                                               rig.Host, {.Last_Found = c.Last_Found});
        EXPECT_TRUE(r.Success);
        EXPECT_EQ(Adapter_Rate_Of(r.Bit_Rate_Index), c.App_Rate);
        EXPECT_EQ(r.Bit_Rate_Source, c.Source);
        int tried = 0;
        for (const std::string& w : rig.Link->Writes) tried += w.find("SEND_PACKET=220559FF424F4F54424F4F54") != std::string::npos;
        EXPECT_EQ(tried, c.Tried);
    }
}
