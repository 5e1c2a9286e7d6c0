/*
 * Runs Manual_Firmware_Update on a fake link with a simulated device behind it. The tests check
 * the texts shown to the host, what reaches the device and which files remain in the master
 * directory. Tests that talk to the device first search at index 8, stepping the worker by hand.
 * They then start the worker on the fake device and wait until it reports the link open.
 */
#include "Fake_Link.h"
#include "Manual_Firmware.h"
#include "Step_Codes.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

namespace {
// Keeps every text shown, in order, and drops progress and pauses, so an update never waits.
struct Text_Host : Firmware_Host {
    std::vector<std::string> Texts;
    void Show_Firmware(const std::string& t) override { Texts.push_back(t); }
    void Progress(int) override {}
    void Pause(int) override {}
};

const Log_Target No_Log{false, {}};

// Gives the shown text after first checking that the result carries no link error.
std::string Shown(const Manual_Result& r)
{
    EXPECT_EQ(r.Link_Error, "");
    return r.Shown;
}
}

TEST(ManualFirmware, WritesRecordsAndVerifiesTheFirmwareBesideTheTool)
{
    Temp_Dir dir;
    std::filesystem::create_directory(dir.Path / "master");
    Write_Bytes(dir / "master/Sim209xx.sim", Pattern_Bytes(200, 4));
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Search(8), 8);
    rig.Worker.Start("/dev/fake");
    ASSERT_TRUE(rig.Worker.Wait_Opened(10000).Opened);

    Text_Host host;
    EXPECT_EQ(Shown(Manual_Firmware_Update(rig.Worker, host, dir.Path.string(), true, false, No_Log)), "Update Done");
    EXPECT_EQ(host.Texts, (std::vector<std::string>{"Compare Firmware", "Write Firmware", "Read Firmware", "Update Done"}));
    // The end 0x80C8 is stored low byte first, so 0xC8 is the byte at this address.
    EXPECT_EQ(device.Byte_At(0x78104), 0xC8);  // record end = 0x8000 + 200
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "master"), {}), 1);  // copy deleted

    // Now on the device: compared, and nothing written.
    const int writes = device.Writes;
    host.Texts.clear();
    // With both flags false the update compares, finds the image equal and writes nothing.
    EXPECT_EQ(Shown(Manual_Firmware_Update(rig.Worker, host, dir.Path.string(), false, false, No_Log)),
              Manual_Already_There);
    EXPECT_EQ(host.Texts, (std::vector<std::string>{"Compare Firmware", Manual_Already_There}));
    EXPECT_EQ(device.Writes, writes);

    host.Texts.clear();
    // With the last flag set, the comparison is skipped and the image is written again, so the
    // device's write count doubles.
    EXPECT_EQ(Shown(Manual_Firmware_Update(rig.Worker, host, dir.Path.string(), false, true, No_Log)), "Update Done");
    EXPECT_EQ(host.Texts, (std::vector<std::string>{"Write Firmware", "Update Done"}));
    EXPECT_EQ(device.Writes, 2 * writes);
}

TEST(ManualFirmware, MissingFileSendsNothing)
{
    Temp_Dir dir;
    Fake_Rig rig;
    Text_Host host;
    EXPECT_EQ(Shown(Manual_Firmware_Update(rig.Worker, host, dir.Path.string(), true, false, No_Log)), "Error in Write Firmware");
    // The update fails before a single write reaches the link.
    EXPECT_TRUE(rig.Link->Writes.empty());
}

TEST(ManualFirmware, FileThatDoesNotFitIsRefusedBeforeAnythingIsSent)
{
    Temp_Dir dir;
    std::filesystem::create_directory(dir.Path / "master");
    // Sizes 0 and 0x48000 are both refused, with a text naming the file and its size. Since
    // 0x47FFF passes below, 0x48000 is the first size that is too large.
    for (std::size_t size : {std::size_t{0}, std::size_t{0x48000}}) {
        SCOPED_TRACE(size);
        Write_Bytes(dir / "master/Sim209xx.sim", Pattern_Bytes(size));
        auto problem = Manual_Firmware_Check(dir.Path.string());
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("Sim209xx.sim"), std::string::npos) << *problem;
        EXPECT_NE(problem->find(std::to_string(size) + " bytes"), std::string::npos) << *problem;
        // Each size gets a new rig, so its Writes start empty.
        Fake_Rig rig;
        Text_Host host;
        EXPECT_EQ(Shown(Manual_Firmware_Update(rig.Worker, host, dir.Path.string(), true, false, No_Log)), "Error in Write Firmware");
        EXPECT_TRUE(rig.Link->Writes.empty());
    }
    Write_Bytes(dir / "master/Sim209xx.sim", Pattern_Bytes(0x47FFF));
    EXPECT_FALSE(Manual_Firmware_Check(dir.Path.string()));
    std::filesystem::remove(dir / "master/Sim209xx.sim");
    EXPECT_FALSE(Manual_Firmware_Check(dir.Path.string()));  // missing: the update says so itself
}

TEST(ManualFirmware, LineThatDropsDuringTheReadBackLeavesNoCopy)
{
    Temp_Dir dir;
    std::filesystem::create_directory(dir.Path / "master");
    Write_Bytes(dir / "master/Sim209xx.sim", Pattern_Bytes(300, 4));
    Fake_Rig rig;
    rig.Link->Attach_Device();
    ASSERT_EQ(rig.Search(8), 8);
    rig.Worker.Start("/dev/fake");
    ASSERT_TRUE(rig.Worker.Wait_Opened(10000).Opened);
    // The link throws write error 5 once the device has answered two reads. The last shown text
    // puts that drop in the read-back.
    rig.Link->Fail_After_Reads = 2;
    Text_Host host;
    const Manual_Result r = Manual_Firmware_Update(rig.Worker, host, dir.Path.string(), true, false, No_Log);
    EXPECT_EQ(r.Link_Error, "Write error (Error: 5) ");
    EXPECT_EQ(host.Texts.back(), "Read Firmware");
    // Only the file itself remains: the failed read-back leaves no copy beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "master"), {}), 1);
}
