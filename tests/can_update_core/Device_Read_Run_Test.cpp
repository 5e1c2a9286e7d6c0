// --verify and --read against the in-memory adapter with the simulated device behind it.
#include "Auto_Run.h"
#include "Device_Read_Run.h"
#include "Fake_Link.h"
#include "Read_Back.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {
// Stands in for the user interface and records what the run reports. Each Show_Status call appends
// the integer values of the init, firmware and project statuses as one decimal string, so "122" is
// init 1, firmware 2 and project 2. Tests compare the last such code, and they count or search the
// failure and note texts.
struct Line_Host : Auto_Run_Host {
    std::vector<std::string> Lines;  // "init firmware project" codes per status change
    std::vector<std::string> Failures, Notes;
    std::function<void(const std::string&)> On_Status;
    void Show_Status(Init_Status i, Step_Status f, Step_Status p) override
    {
        // Each value is written in decimal with nothing between them, so the code stays three
        // characters only while every status converts to a single digit.
        Lines.push_back(std::to_string(static_cast<int>(i)) + std::to_string(static_cast<int>(f)) +
                        std::to_string(static_cast<int>(p)));
        // The hook, when one is set, gets the code just appended. The rig never sets one, so by
        // default status changes are only collected.
        if (On_Status) On_Status(Lines.back());
    }
    // Progress and pause requests are discarded; no test here checks them.
    void Progress(int) override {}
    void Pause(int) override {}
    // Reasons are kept in call order. The failing Verify and Read cases expect exactly one entry
    // and search it for a phrase.
    void Step_Failed(Auto_Line, const std::string& reason) override { Failures.push_back(reason); }
    void Show_Note(const std::string& text) override { Notes.push_back(text); }
};

// Packs v into four bytes, lowest byte first. For example, Le32(0x8000) gives 00 80 00 00.
std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    // The shift brings byte i to the bottom, and the char conversion keeps only its low 8 bits.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// Builds the 12-byte record the tests place at 0x78100: the start 0x8000, the end as start plus
// length, and the byte sum, each as Le32. For the 300-byte firmware the end is 0x812C; for 301
// bytes it is 0x812D.
std::string Record_Of(const std::string& firmware)
{
    std::uint32_t sum = 0;
    // The cast makes bytes of 0x80 and above add 128 to 255 rather than a negative value. The
    // unsigned sum wraps modulo 2^32.
    for (char c : firmware) sum += static_cast<unsigned char>(c);
    return Le32(0x8000) + Le32(0x8000 + static_cast<std::uint32_t>(firmware.size())) + Le32(sum);
}

// A device that was updated with these files, and the files on the disk.
struct Read_Rig {
    Temp_Dir Dir;
    Scoped_Temp_Folder Tmp{Dir / "tmp"};  // where read-back copies and reads in progress go
    // One pacer is shared by the fake link, the adapter and the worker. The stop test installs its
    // Hold callback here to act between frames.
    Holding_Pacer Pacer;
    // A raw view of the link. Ownership moves into the adapter inside Worker, so this pointer is
    // only usable while Worker lives.
    Fake_Link* Link;
    // The simulated device from Attach_Device. Tests preload its Memory and read its counters:
    // Reads, Writes, Rejected_Messages and App_Starts.
    Sim_Model* Device;
    std::unique_ptr<TUSB_CAN> Worker;
    Line_Host Host;
    // These are initialised before the constructor body runs, so Load and Write_Bytes there
    // already see the 300-byte firmware, Parameter_Image(3) and the 96 request bytes.
    const std::string Firmware = Pattern_Bytes(300, 1), Pg = Parameter_Image(3), Polls = Pattern_Bytes(96, 3);

    // Gives a device that already holds exactly what is on disk, so an unchanged run verifies
    // equal and reads back the same bytes. The options let a case make the device silent, damage a
    // byte or flip bits in answers.
    explicit Read_Rig(Sim_Options options = {})
    {
        auto link = std::make_unique<Fake_Link>(Pacer);
        // The pointer must be taken before the unique_ptr is moved into the adapter; after the
        // move, link is empty.
        Link = link.get();
        Device = &Link->Attach_Device(options);
        Worker = std::make_unique<TUSB_CAN>(std::make_unique<Text_Adapter>(std::move(link), Pacer), Pacer);
        // Device memory mirrors an update: the firmware, its matching record, and both project
        // images at their addresses.
        Load(0x8000, Firmware);
        Load(0x78100, Record_Of(Firmware));
        Load(0x68000, Pg);
        Load(0x50000, Polls);
        // The same bytes on disk: fw.sim for the firmware, and a proj folder holding both bank
        // files.
        Write_Bytes(Dir / "fw.sim", Firmware);
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Dir / "proj/bank_PG.bin", Pg);
        Write_Bytes(Dir / "proj/bank_Polls.bin", Polls);
    }
    // Overwrites device memory byte by byte from address onward. It leaves everything past the
    // given bytes as it was, which lets a case replace just the record or one image.
    void Load(std::uint32_t address, const std::string& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            Device->Memory[address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    }
    // An empty firmware path or project folder skips that part; the CAN index is fixed at 8.
    Auto_Run_Result Verify(const std::string& firmware, const std::string& project)
    {
        return Run_Verify({"ttyFAKE0", 8, firmware, project, {}}, *Worker, Host);
    }
    // The trailing slash names the out folder, which the run itself must create.
    Auto_Run_Result Read() { return Run_Read({"ttyFAKE0", 8, Dir / "out/", {}}, *Worker, Host); }
    // A write the device refused counts as well, so this holds only if no write was even
    // attempted.
    bool Nothing_Written() const { return Device->Writes == 0 && Device->Rejected_Messages == 0; }
    bool Temporary_Folder_Empty() const { return std::filesystem::is_empty(Dir / "tmp"); }
    // OUT_FOLDER as a previous read left it.
    void Old_Read()
    {
        // Each old file holds "old <name>", so a test can tell which files a failed read replaced.
        std::filesystem::create_directory(Dir.Path / "out");
        for (const char* name : {"bank_PG.bin", "bank_Polls.bin", "firmware.bin"})
            Write_Bytes(Dir / (std::string("out/") + name), Old(name));
    }
    static std::string Old(const std::string& name) { return "old " + name; }
    // Maps each file name in out to its contents. directory_iterator throws when the folder does
    // not exist, so callers use this only after out was made.
    std::map<std::string, std::string> Out_Folder() const
    {
        std::map<std::string, std::string> files;
        for (auto& e : std::filesystem::directory_iterator(Dir.Path / "out"))
            files[e.path().filename().string()] = Read_Bytes(e.path().string());
        return files;
    }
};
}

TEST(Verify, EqualDeviceIsStartedAndNothingIsWritten)
{
    Read_Rig rig;
    Auto_Run_Result r = rig.Verify(rig.Dir / "fw.sim", rig.Dir / "proj/");
    EXPECT_EQ(r.Outcome, Exit_Code::OK);
    EXPECT_TRUE(r.Success);
    // "122" is the final status code when both steps succeed.
    EXPECT_EQ(rig.Host.Lines.back(), "122");
    EXPECT_TRUE(rig.Nothing_Written());
    EXPECT_EQ(rig.Device->App_Starts, 1);
    // The record, then the firmware (5 blocks + 1), the parameter image (33) and the requests (4).
    EXPECT_EQ(rig.Device->Reads, 1 + 5 + 33 + 2);
}

TEST(Verify, DifferencesNameTheFirstByteAndTheDeviceIsStarted)
{
    // Flipping the low bit of byte 8, the first byte of the sum field, leaves start and end equal.
    // Only the sum then differs from the file's record.
    std::string other_sum = Record_Of(Pattern_Bytes(300, 1));
    other_sum[8] ^= 1;
    const struct {
        const char* Name;
        Sim_Options Device;
        std::string Record;  // written over the good record when not empty
        bool Firmware, Project;
        const char* Area;
        std::uint64_t Offset;
        int Reads;  // the record alone settles a record that differs; a difference is read twice more
    } cases[] = {
        {"record of another firmware", {}, Record_Of(Pattern_Bytes(301, 1)), true, false, "firmware record", 4, 1 + 2},
        {"record with another sum", {}, other_sum, true, true, "firmware record", 8, 1 + 2 + 33 + 2},
        {"firmware byte", {.Bad_Byte = 0x8000 + 70}, {}, true, false, "firmware area", 70, 1 + 5 + 2},
        {"request image byte", {.Bad_Byte = 0x50000 + 95}, {}, false, true, "request area", 95, 33 + 2 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Read_Rig rig(c.Device);
        // An empty Record keeps the good record the constructor loaded.
        if (!c.Record.empty()) rig.Load(0x78100, c.Record);
        // Only the file under test is passed; the other argument is "" so that part is skipped.
        Auto_Run_Result r = rig.Verify(c.Firmware ? rig.Dir / "fw.sim" : "", c.Project ? rig.Dir / "proj" : "");
        EXPECT_EQ(r.Outcome, Exit_Code::Difference);
        // Each case gives exactly one of firmware or project, so the mismatch is looked for in
        // that step. For example, a bad byte at 0x8000 + 70 is reported at offset 70 of the
        // firmware area.
        const Step_Result& step = c.Firmware ? r.Firmware : r.Project;
        EXPECT_EQ(step.Status, Step_Status::Error_After_Read);
        ASSERT_TRUE(step.Mismatch);
        EXPECT_EQ(step.Mismatch_Area, c.Area);
        EXPECT_EQ(step.Mismatch->Offset, c.Offset);
        EXPECT_NE(step.Mismatch->Source_Byte, step.Mismatch->Copy_Byte);
        EXPECT_EQ(rig.Device->Reads, c.Reads);
        EXPECT_TRUE(rig.Nothing_Written());
        EXPECT_EQ(rig.Device->App_Starts, 1);
    }
}

TEST(Verify, AReadThatDiffersCountsOnlyOnceTwoFreshReadsAgree)
{
    // Faults of the line (a flipped bit, a block or record that reads differently every time)
    // against a device that holds the files.
    const auto every_time = [](std::uint32_t address, int bytes) {
        std::vector<Read_Flip> flips;
        for (int n = 1; n <= 1 + Max_Fresh_Reads; ++n) flips.push_back({n, (n - 1) % bytes, 0x01, address});
        return flips;
    };
    const struct {
        const char* Name;
        std::vector<Read_Flip> Flips;
        Exit_Code Outcome;
        int Reads;  // the record, the firmware (5 blocks), the parameter image (33) and the requests (2)
    } cases[] = {
        {"a bit flipped in a firmware answer", {{1, 20, 0x04, 0x8040}}, Exit_Code::OK, 1 + 5 + 33 + 2 + 1},
        {"a bit flipped in the record's answer", {{1, 8, 0x01, 0x78100}}, Exit_Code::OK, 1 + 5 + 33 + 2 + 1},
        {"two bits flipped in a parameter-image answer", {{1, 3, 0x80, 0x68000}, {1, 60, 0x01, 0x68000}}, Exit_Code::OK,
         1 + 5 + 33 + 2 + 1},
        {"a firmware block that reads differently every time", every_time(0x8040, 64), Exit_Code::Step_Failed,
         1 + 5 + 33 + 2 + Max_Fresh_Reads},
        {"a record that reads differently every time", every_time(0x78100, 12), Exit_Code::Step_Failed,
         1 + 33 + 2 + Max_Fresh_Reads},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Read_Rig rig({.Flips = c.Flips});
        const Auto_Run_Result r = rig.Verify(rig.Dir / "fw.sim", rig.Dir / "proj/");
        EXPECT_EQ(r.Outcome, c.Outcome);
        EXPECT_EQ(rig.Device->Reads, c.Reads);
        EXPECT_EQ(r.Project.Status, Step_Status::OK);
        if (c.Outcome == Exit_Code::OK) {
            EXPECT_EQ(r.Firmware.Status, Step_Status::OK);
            EXPECT_TRUE(rig.Host.Failures.empty());
        } else {
            // Neither a difference nor an OK: the line failed, saying why.
            EXPECT_EQ(r.Firmware.Status, Step_Status::Error);
            EXPECT_FALSE(r.Firmware.Mismatch);
            ASSERT_EQ(rig.Host.Failures.size(), 1u);
            // The reason must state that fresh reads kept disagreeing, not report a difference
            // from the file.
            EXPECT_NE(rig.Host.Failures[0].find("read differently at each of 10 fresh reads"), std::string::npos)
                << rig.Host.Failures[0];
        }
        EXPECT_EQ(rig.Device->App_Starts, 1);
        // Even after a failed step, nothing may stay in the temporary folder.
        EXPECT_TRUE(rig.Temporary_Folder_Empty());
    }
}

TEST(Verify, RecordMismatchSaysBothRecords)
{
    Read_Rig rig;
    // A record for 301 bytes has end 0x8000 + 301 = 0x812D, while the 300-byte file gives 0x812C.
    // The message must show both records.
    rig.Load(0x78100, Record_Of(Pattern_Bytes(301, 1)));
    rig.Verify(rig.Dir / "fw.sim", "");
    ASSERT_EQ(rig.Host.Failures.size(), 1u);
    EXPECT_NE(rig.Host.Failures[0].find("the device's firmware record (start 0x00008000, end 0x0000812D"), std::string::npos)
        << rig.Host.Failures[0];
    EXPECT_NE(rig.Host.Failures[0].find("does not match the file (start 0x00008000, end 0x0000812C"), std::string::npos)
        << rig.Host.Failures[0];
}

TEST(Verify, FilesAreCheckedBeforeAnythingIsSent)
{
    Read_Rig rig;
    // Both inputs are made unusable: one bank file is gone and the firmware is empty. The run must
    // stop with "057" before opening the port.
    std::filesystem::remove(rig.Dir / "proj/bank_Polls.bin");
    Write_Bytes(rig.Dir / "fw.sim", "");
    Auto_Run_Result r = rig.Verify(rig.Dir / "fw.sim", rig.Dir / "proj/");
    EXPECT_EQ(r.Outcome, Exit_Code::Step_Failed);
    EXPECT_EQ(rig.Host.Lines.back(), "057");
    // No frame was written and the link was never opened, so the file checks come before any port
    // access.
    EXPECT_TRUE(rig.Link->Writes.empty());
    EXPECT_TRUE(rig.Link->Opened_As.empty());
}

TEST(Verify, ArgumentsAreFourAndNotBothSkipped)
{
    std::string error;
    // "-" skips a part; verify needs four arguments and at least one part not skipped.
    auto q = Parse_Verify_Args({"ttyUSB0", "8", "-", "proj/"}, error);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Firmware_File, "");
    EXPECT_EQ(q->Project_Folder, "proj/");
    EXPECT_EQ(q->Can_Index, 8);
    EXPECT_FALSE(Parse_Verify_Args({"ttyUSB0", "x", "fw.sim", "-"}, error));
    EXPECT_NE(error.find("CAN_INDEX is \"x\""), std::string::npos) << error;
    EXPECT_FALSE(Parse_Verify_Args({"ttyUSB0", "8", "-", "-"}, error));
    EXPECT_NE(error.find("Nothing to verify"), std::string::npos);
    EXPECT_FALSE(Parse_Verify_Args({"ttyUSB0", "8", "fw.sim"}, error));
    EXPECT_NE(error.find("3 given"), std::string::npos);
    // --read takes exactly three arguments: the port, the CAN index and the out folder.
    EXPECT_FALSE(Parse_Read_Args({"ttyUSB0", "8", "out/", "extra"}, error));
    EXPECT_NE(error.find("--read takes 3 arguments"), std::string::npos);
    EXPECT_TRUE(Parse_Read_Args({"ttyUSB0", "8", "out/"}, error));
}

TEST(Read, GivesBackTheFilesTheDeviceHolds)
{
    Read_Rig rig;
    Auto_Run_Result r = rig.Read();
    EXPECT_EQ(r.Outcome, Exit_Code::OK);
    EXPECT_EQ(rig.Host.Lines.back(), "122");
    EXPECT_EQ(Read_Bytes(rig.Dir / "out/bank_PG.bin"), rig.Pg);
    EXPECT_EQ(Read_Bytes(rig.Dir / "out/bank_Polls.bin"), rig.Polls);
    EXPECT_EQ(Read_Bytes(rig.Dir / "out/firmware.bin"), rig.Firmware);
    // Exactly the three files, so no temporary file was left in out.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.Dir.Path / "out"), {}), 3);  // no temporary left
    // Saved lists the files in this order: the parameter image, the request image, then the
    // firmware.
    EXPECT_EQ(r.Saved, (std::vector<std::string>{rig.Dir / "out/bank_PG.bin", rig.Dir / "out/bank_Polls.bin",
                                                 rig.Dir / "out/firmware.bin"}));
    EXPECT_TRUE(rig.Nothing_Written());
    EXPECT_EQ(rig.Device->App_Starts, 1);
}

namespace {
// Two flips in the first block of `bytes`, read from `address`, that keep its byte sum: the
// lowest bit of a byte that has it clear, and of one that has it set.
std::vector<Read_Flip> Cancelling_Flips(const std::string& bytes, std::uint32_t address)
{
    // up becomes the first of the first 64 bytes with bit 0 clear, and down the first with it set.
    // Flipping both adds 1 and takes 1, so the sum stays the same. The bytes must hold at least 64
    // entries, with both kinds among them, or an index stays -1.
    int up = -1, down = -1;
    for (int i = 0; i < 64; ++i) {
        const bool set = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) & 1;
        if (!set && up < 0) up = i;
        if (set && down < 0) down = i;
    }
    return {{1, up, 0x01, address}, {1, down, 0x01, address}};
}
}

TEST(Read, NothingThatASingleReadGaveIsTrusted)
{
    // The device as an update left it: a firmware that ends in zeros, then zeros up to the end
    // of its last block. Faults of the line that keep every byte sum: a bit of the record's end
    // field (0x83E8) that takes zeros in or leaves them out, two flips in one answer that cancel.
    const std::string firmware = Pattern_Bytes(992, 5) + std::string(8, '\0');
    const struct {
        const char* Name;
        std::vector<Read_Flip> Flips;
    } cases[] = {
        {"record end one byte on", {{1, 4, 0x01, 0x78100}}},
        {"record end two bytes on", {{1, 4, 0x02, 0x78100}}},
        {"record end four bytes on", {{1, 4, 0x04, 0x78100}}},
        {"record end sixteen bytes on", {{1, 4, 0x10, 0x78100}}},
        {"record end eight bytes short", {{1, 4, 0x08, 0x78100}}},
        {"two flips in a parameter-image answer", Cancelling_Flips(Parameter_Image(3), 0x68000)},
        {"two flips in a firmware answer", Cancelling_Flips(firmware, 0x8000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Read_Rig rig({.Flips = c.Flips});
        // This replaces the constructor's firmware with 1024 bytes in memory, so an end up to 16
        // bytes on still covers loaded zeros.
        rig.Load(0x8000, firmware + std::string(24, '\0'));
        rig.Load(0x78100, Record_Of(firmware));
        const Auto_Run_Result r = rig.Read();
        EXPECT_EQ(r.Outcome, Exit_Code::OK);
        const std::map<std::string, std::string> out = rig.Out_Folder();
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out.at("firmware.bin").size(), firmware.size());
        // Saved firmware must have the record's true length of 1000, not a length a single flipped
        // answer suggested.
        EXPECT_TRUE(out.at("firmware.bin") == firmware);
        EXPECT_TRUE(out.at("bank_PG.bin") == rig.Pg);
        EXPECT_TRUE(out.at("bank_Polls.bin") == rig.Polls);
        EXPECT_TRUE(rig.Nothing_Written());
    }
}

TEST(Read, WhatFailsItsCheckIsSavedAsDamagedAndTheLastGoodSetStays)
{
    std::string bad_sum = Parameter_Image(3);
    // Changing a single byte of the image is enough to fail its checksum.
    bad_sum[10] = static_cast<char>(bad_sum[10] + 1);
    const struct {
        const char* Name;
        std::uint32_t Address;
        std::string Bytes;  // written over the device's memory
        const char* Reason;
        bool New_Firmware, New_Project;  // else the old file stays
        const char* Damaged;             // the file saved under a damaged name, if any
        int Reads;                       // every block and the record are read twice
    } cases[] = {
        {"erased record", 0x78100, std::string(12, '\xFF'), "firmware record makes no sense", false, true, nullptr, 2 * (33 + 2 + 1)},
        {"record past the area", 0x78100, Le32(0x8000) + Le32(0x50000 + 64) + Le32(0),
         "the firmware area runs from 0x8000 to 0x50000", false, true, nullptr, 2 * (33 + 2 + 1)},
        {"record that ends before it starts", 0x78100, Le32(0x8000) + Le32(0x8000) + Le32(0), "makes no sense", false,
         true, nullptr, 2 * (33 + 2 + 1)},
        {"damaged parameter image", 0x68000, bad_sum, "bank_PG.damaged.bin: wrong checksum", true, false,
         "bank_PG.damaged.bin", 2 * (33 + 1 + 5)},
        {"erased parameter image", 0x68000, std::string(2048, '\xFF'), "wrong checksum", true, false, "bank_PG.damaged.bin",
         2 * (33 + 1 + 5)},
        {"request count beyond the device", 0x68000, Parameter_Image(5000), "a request count of 5000", true, false,
         "bank_PG.damaged.bin", 2 * (33 + 1 + 5)},
        {"firmware that does not add up to its record", 0x8000, "X", "firmware.damaged.bin: the bytes read add up to",
         false, true, "firmware.damaged.bin", 2 * (33 + 2 + 1 + 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Read_Rig rig;
        // The old files are in place first, so each case can check which ones the failed read
        // kept.
        rig.Old_Read();
        rig.Load(c.Address, c.Bytes);
        Auto_Run_Result r = rig.Read();
        EXPECT_EQ(r.Outcome, Exit_Code::Step_Failed);
        std::string reasons;
        for (const std::string& f : rig.Host.Failures) reasons += f + "\n";
        EXPECT_NE(reasons.find(c.Reason), std::string::npos) << reasons;
        std::map<std::string, std::string> expected = {
            {"firmware.bin", c.New_Firmware ? rig.Firmware : Read_Rig::Old("firmware.bin")},
            {"bank_PG.bin", c.New_Project ? rig.Pg : Read_Rig::Old("bank_PG.bin")},
            {"bank_Polls.bin", c.New_Project ? rig.Polls : Read_Rig::Old("bank_Polls.bin")}};
        // A damaged image is saved as the first 2048 bytes read from the device. Damaged firmware
        // is the rig's firmware with its first byte replaced by the loaded 'X', as the next line
        // sets.
        if (c.Damaged) expected[c.Damaged] = c.Address == 0x68000 ? c.Bytes.substr(0, 2048) : rig.Firmware;
        if (c.Damaged && c.Address == 0x8000) expected[c.Damaged][0] = 'X';
        EXPECT_EQ(rig.Out_Folder(), expected);  // and no temporary file
        // Saved counts two files for a new project pair, one for new firmware, and one for a
        // damaged file.
        EXPECT_EQ(r.Saved.size(), std::size_t(2 * c.New_Project + c.New_Firmware + (c.Damaged != nullptr)));
        EXPECT_EQ(rig.Device->Reads, c.Reads);
        EXPECT_EQ(rig.Device->App_Starts, 1);
        EXPECT_TRUE(rig.Temporary_Folder_Empty());
    }
}

TEST(Read, ImagesReplaceTheOldPairTogetherOrNotAtAll)
{
    // The line drops while bank_Polls.bin is read: the good bank_PG.bin read before it is not saved.
    Read_Rig rig;
    rig.Old_Read();
    // The link fails after 67 reads: both reads of the parameter image's 33 blocks, plus the first
    // block of the request image.
    rig.Link->Fail_After_Reads = 2 * 33 + 1;
    EXPECT_EQ(rig.Read().Outcome, Exit_Code::Link_Failed);
    // All three old files stay, including the firmware, which was never reached.
    EXPECT_EQ(rig.Out_Folder(), (std::map<std::string, std::string>{{"bank_PG.bin", Read_Rig::Old("bank_PG.bin")},
                                                                    {"bank_Polls.bin", Read_Rig::Old("bank_Polls.bin")},
                                                                    {"firmware.bin", Read_Rig::Old("firmware.bin")}}));
    EXPECT_TRUE(rig.Temporary_Folder_Empty());
}

TEST(Read, OutFolderIsMadeOnlyWhenThereIsSomethingToSave)
{
    // With a silent device the run ends as No_Device before out is made.
    Read_Rig silent({.Silent = true});
    EXPECT_EQ(silent.Read().Outcome, Exit_Code::No_Device);
    EXPECT_FALSE(std::filesystem::exists(silent.Dir / "out"));

    Read_Rig erased;
    // With the record and parameter image both erased, only the damaged image is saved. The good
    // request image is not saved without its pair, and nothing is saved for the firmware.
    erased.Load(0x68000, std::string(2048, '\xFF'));
    erased.Load(0x78100, std::string(12, '\xFF'));
    erased.Read();
    EXPECT_EQ(erased.Out_Folder(), (std::map<std::string, std::string>{{"bank_PG.damaged.bin", std::string(2048, '\xFF')}}));
}

TEST(ReadAndVerify, StopEndsAfterTheBlockInHandAndStartsTheDevice)
{
    const struct {
        const char* Name;
        bool Read;
        int After_Reads;  // the stop comes once the device has answered this many, while the tool takes the last answer in; -1: at once
        const char* Last_Line;
    } cases[] = {
        {"read, in the parameter image", true, 2, "115"},  // the firmware is not read at all
        {"verify, in the firmware", false, 1 + 2, "151"},  // the record, two blocks; the project is not compared
        {"verify, during the search", false, -1, "011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Read_Rig rig;
        // The worker asks for the stop itself, between two frames: in the middle of a block.
        bool asked = false;
        // Called by the pacer between frames. It asks for the stop once the device has answered
        // After_Reads reads, and only the first time, as asked remembers.
        rig.Pacer.Hold = [&] {
            const bool there = c.After_Reads >= 0 && rig.Device->Reads >= c.After_Reads;
            if (there && !asked) rig.Worker->Request_Stop();
            asked = asked || there;
            return false;
        };
        // A stop requested before the run begins lands in the search, where the device is never
        // started.
        if (c.After_Reads < 0) rig.Worker->Request_Stop();
        Auto_Run_Result r = c.Read ? rig.Read() : rig.Verify(rig.Dir / "fw.sim", rig.Dir / "proj/");
        EXPECT_TRUE(r.Stopped);
        EXPECT_EQ(r.Outcome, Exit_Code::Stopped);
        EXPECT_EQ(rig.Host.Lines.back(), c.Last_Line);
        const bool searching = c.After_Reads < 0;
        EXPECT_EQ(rig.Host.Notes,
                  std::vector<std::string>{searching ? Note_Stopped_Searching : Note_Stopped_Nothing_Written});
        EXPECT_EQ(rig.Device->App_Starts, searching ? 0 : 1);
        // Once the answer in hand has been taken, no further read is sent.
        if (!searching) { EXPECT_EQ(rig.Device->Reads, c.After_Reads); }  // the block in hand, no other
        EXPECT_TRUE(rig.Nothing_Written());
        EXPECT_FALSE(std::filesystem::exists(rig.Dir / "out"));
        EXPECT_TRUE(rig.Temporary_Folder_Empty());
    }
}

TEST(Read, FolderThatCannotBeMadeSendsNothing)
{
    Read_Rig rig;
    // A plain file at out's path means the folder cannot be made, and the run must fail without
    // writing to the link.
    Write_Bytes(rig.Dir / "out", "a file where the folder should be");
    Auto_Run_Result r = rig.Read();
    EXPECT_EQ(r.Outcome, Exit_Code::Step_Failed);
    EXPECT_TRUE(rig.Link->Writes.empty());
}

TEST(ReadAndVerify, ZeroPaddingOfTheLastBlockIsJudgedByVerifyAsNotTheFilesAndByTheComparisonAsWhatAWriteLeaves)
{
    // The device holds the firmware and its record, and after the firmware's last byte in its
    // last block the erased bytes a programmer leaves, not the zeros a write leaves.
    Read_Rig verified;
    // The constructor loaded only 300 firmware bytes, so the next byte is whatever the simulated
    // device holds there, and this asserts it is 0xFF.
    ASSERT_EQ(verified.Device->Byte_At(0x8000 + 300), 0xFF);
    EXPECT_EQ(verified.Verify(verified.Dir / "fw.sim", "").Outcome, Exit_Code::OK);

    Read_Rig updated;
    // A real update with only the firmware step through RunAutomatic, followed by its comparison;
    // the project options are "NO".
    const Auto_Run_Result r = RunAutomatic(
        Parse_Update_Args({"ttyFAKE0", "8", "FW", "FR", "NO", "NO", updated.Dir / "fw.sim", updated.Dir / "proj/"}),
        *updated.Worker, updated.Host);
    EXPECT_EQ(r.Outcome, Exit_Code::OK);
    ASSERT_EQ(r.Compared.size(), 1u);
    EXPECT_FALSE(r.Compared[0].Skipped);
    ASSERT_TRUE(r.Compared[0].Figures.Difference);
    // The comparison runs and reports a Difference of 300, the firmware's length, while the update
    // leaves 0x00 after the last firmware byte.
    EXPECT_EQ(*r.Compared[0].Figures.Difference, 300u);
    EXPECT_EQ(updated.Device->Byte_At(0x8000 + 300), 0x00);
}
