/*
 * Runs the update worker's transfers against a simulated device behind a fake serial link. Most
 * tests build a Fake_Rig, attach a Sim_Model to its link and run a bit-rate search so the worker
 * can reach the device. Each then starts one request, drives it to its end with Run_Request, and
 * checks the request result, the simulated memory and the raw text the link saw. While a request
 * is active every start answers Busy. Two tests run the worker on its own thread through Start,
 * Wait_Opened and Wait_Idle instead, and the last test checks file comparison, which deletes the
 * copy in every case shown.
 */
#include "Compare_Files.h"
#include "Fake_Link.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Reads n bytes of simulated memory from address at into a string, one Byte_At call per address,
// so the result compares directly with the data written by Write_Bytes.
std::string Device_Bytes(const Sim_Model& d, std::uint32_t at, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(d.Byte_At(at + static_cast<std::uint32_t>(i)));
    return s;
}

// Assembles a 32-bit little-endian value: the loop starts at the highest address, so the byte at
// at+3 ends up most significant; bytes 00 80 00 00 give 0x8000.
std::uint32_t Le32(const Sim_Model& d, std::uint32_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | d.Byte_At(at + static_cast<std::uint32_t>(i));
    return v;
}
}

TEST(Transfers, FileWriteTakesSizeOver64PlusOneBlocksWithZeroPadding)
{
    // The sizes cover an empty file, a partial last block and an exact multiple of 64, and the
    // count is always size / 64 + 1. So 0 gives 1 all-zero block, 100 gives 2 blocks with 28 zero
    // bytes, and 128 gives 3, the last one all zeros.
    for (std::size_t size : {0u, 100u, 128u}) {
        SCOPED_TRACE(size);
        Temp_Dir dir;
        Fake_Rig rig;
        Sim_Model& device = rig.Link->Attach_Device();
        // The search must find index 8 before any transfer, so the worker has a bit rate at which
        // to reach the device.
        ASSERT_EQ(rig.Search(8), 8);
        std::string data = Pattern_Bytes(size);
        Write_Bytes(dir / "image.bin", data);

        const Start_Result start = rig.Worker.StartFileWrite(ImageKind::Parameters, dir / "image.bin");
        ASSERT_TRUE(start.Started()) << start.Reason;
        EXPECT_EQ(start.Size, size);
        const Request_Result r = rig.Run_Request();
        std::size_t blocks = size / 64 + 1;
        EXPECT_EQ(r.Blocks, static_cast<int>(blocks));
        EXPECT_EQ(device.Writes, static_cast<int>(blocks));
        EXPECT_TRUE(r.Ok()) << r.Reason;
        // The record end is the start plus the unpadded file size, not the end of the padded
        // blocks.
        EXPECT_EQ(r.Record.End, Parameter_Area + size);
        std::string expected = data + std::string(blocks * 64 - size, '\0');
        EXPECT_EQ(Device_Bytes(device, Parameter_Area, blocks * 64), expected);
        // Memory holds only addresses that were written, so its size equals the padded length
        // exactly.
        EXPECT_EQ(device.Memory.size(), blocks * 64);  // nothing beyond the last block
    }
}

TEST(Transfers, FirmwareRecordOf70000Bytes)
{
    Temp_Dir dir;
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Search(8), 8);
    std::string data = Pattern_Bytes(70000, 3);
    Write_Bytes(dir / "fw.sim", data);
    // The expected sum adds each byte as unsigned, so bytes above 0x7F add their value rather than
    // a negative one.
    std::uint32_t sum = 0;
    for (char c : data) sum += static_cast<unsigned char>(c);

    ASSERT_TRUE(rig.Worker.StartFileWrite(ImageKind::Firmware, dir / "fw.sim").Started());
    const Request_Result written = rig.Run_Request();
    // 70000 bytes from 0x8000 end at 0x8000 + 70000 = 0x19170, and the upload takes 70000 / 64 + 1
    // = 1094 blocks.
    EXPECT_EQ(written.Record, (Firmware_Record{0x8000, 0x19170, sum}));
    // The FirmwareRecord buffer write sends the record the file write just produced, so it has to
    // come after that write.
    ASSERT_TRUE(rig.Worker.StartBufferWrite(BufferKind::FirmwareRecord).Started());
    EXPECT_TRUE(rig.Run_Request().Ok());
    // The record lands as three little-endian words in a row: start, end, then sum.
    EXPECT_EQ(Le32(device, 0x78100), 0x8000u);
    EXPECT_EQ(Le32(device, 0x78104), 0x19170u);
    EXPECT_EQ(Le32(device, 0x78108), sum);
    EXPECT_EQ(Device_Bytes(device, 0x8000, 70000), data);
    // The record goes as one message of 40 characters with code 0B.
    EXPECT_EQ(Sent_Messages(rig.Link->Writes).back().substr(0, 14), "000781000B000C");
    EXPECT_EQ(rig.Link->Writes.back(), "SEND_PACKET=220559FE303034303030303008\r\n");
}

TEST(Transfers, ReadBackOf100BytesGivesWholeBlocksAndCompares)
{
    Temp_Dir dir;
    Fake_Rig rig;
    rig.Link->Attach_Device();
    ASSERT_EQ(rig.Search(8), 8);
    std::string data = Pattern_Bytes(100);
    Write_Bytes(dir / "fw.bin", data);
    const Start_Result start = rig.Worker.StartFileWrite(ImageKind::Firmware, dir / "fw.bin");
    ASSERT_TRUE(start.Started());
    (void)rig.Run_Request();

    // The read is given the file size but fetches whole 64-byte blocks, so 100 bytes come back as
    // 128.
    ASSERT_TRUE(rig.Worker.StartFileRead(ImageKind::Firmware, dir / "copy.b79", start.Size).Started());
    EXPECT_TRUE(rig.Run_Request().Ok());
    std::string copy = Read_Bytes(dir / "copy.b79");
    ASSERT_EQ(copy.size(), 128u);
    EXPECT_EQ(copy.substr(0, 100), data);
    // The longer copy still matches because only the source's 100 bytes are checked, and the copy
    // is removed afterwards.
    EXPECT_TRUE(CompareFiles(dir / "fw.bin", dir / "copy.b79"));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.b79"));
}

TEST(Transfers, HeaderWriteAndRead)
{
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Search(8), 8);
    Header_Bytes header;
    // Distinct values 0xA0 to 0xAF make a misplaced or dropped byte show up in the read back.
    for (int i = 0; i < 16; ++i) header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
    ASSERT_TRUE(rig.Worker.StartBufferWrite(BufferKind::ProjectHeader, header).Started());
    EXPECT_TRUE(rig.Run_Request().Ok());
    EXPECT_EQ(Sent_Messages(rig.Link->Writes).back().substr(0, 14), "00068000020010");  // code 02, 16 bytes
    // An unwritten address is expected to read 0xFF, so this shows the write stopped after the 16
    // header bytes.
    EXPECT_EQ(device.Byte_At(0x68010), 0xFF);  // nothing beyond the header
    ASSERT_TRUE(rig.Worker.StartHeaderRead().Started());
    const Request_Result read = rig.Run_Request();
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Bytes, std::vector<std::uint8_t>(header.begin(), header.end()));
}

TEST(Transfers, StartRefusals)
{
    Temp_Dir dir;
    Fake_Rig rig;
    // Checks both the refusal and that its reason mentions the given text, such as the file name
    // or the size.
    const auto refused = [](const Start_Result& r, const std::string& part) {
        EXPECT_EQ(r.Status, Start_Status::Refused);
        EXPECT_NE(r.Reason.find(part), std::string::npos) << r.Reason;
    };
    refused(rig.Worker.StartFileWrite(ImageKind::Firmware, dir / "missing.bin"), "missing.bin");
    // A pipe would block the open for ever; it is refused at once (Windows has no FIFO).
    if (Make_Fifo(dir / "pipe.sim"))
        refused(rig.Worker.StartFileWrite(ImageKind::Firmware, dir / "pipe.sim"), "not a regular file");
    // Whoever asks, a file whose padded blocks would run past its area does not start.
    for (auto [kind, size_past] : {std::pair{ImageKind::Firmware, 0x48000}, std::pair{ImageKind::Requests, 0x18000},
                                   std::pair{ImageKind::Parameters, 0x10100}}) {
        Write_Bytes(dir / "big.bin", Pattern_Bytes(static_cast<std::size_t>(size_past)));
        // The reason must give the file size in decimal followed by bytes.
        refused(rig.Worker.StartFileWrite(kind, dir / "big.bin"), std::to_string(size_past) + " bytes");
    }
    // A copy whose folder does not exist is refused before anything is sent.
    refused(rig.Worker.StartFileRead(ImageKind::Firmware, dir / "no/such/folder/copy.b79", 64), "copy.b79");
    EXPECT_TRUE(rig.Worker.Is_Idle());
    // No device is attached and no search has run, so the empty write log shows the refused starts
    // sent nothing on the link.
    EXPECT_TRUE(rig.Link->Writes.empty());

    // While a request runs every start operation refuses and changes nothing.
    ASSERT_TRUE(rig.Worker.StartHeaderRead().Started());
    Write_Bytes(dir / "fw.bin", "abc");
    for (const Start_Result& r :
         {rig.Worker.StartFileWrite(ImageKind::Firmware, dir / "fw.bin"),
          rig.Worker.StartFileRead(ImageKind::Requests, dir / "copy.bin", 64),
          rig.Worker.StartBufferWrite(BufferKind::FirmwareRecord), rig.Worker.StartHeaderRead(),
          rig.Worker.StartBufferWrite(BufferKind::ProjectHeader, Header_Bytes{1, 2, 3}), rig.Worker.StartSearch(8),
          rig.Worker.StartGoToApplication()})
        EXPECT_EQ(r.Status, Start_Status::Busy);
    // The refused read has not created its output file.
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.bin"));
    // Progress still shows the 16-byte range of the running header read, so no refused start
    // changed it.
    const Progress_Snapshot p = rig.Worker.Progress();
    EXPECT_EQ(p.Start, Parameter_Area);
    EXPECT_EQ(p.End, Parameter_Area + 16);
}

TEST(Transfers, RefusedBlocksAreSentAgainUntilTheLimit)
{
    Temp_Dir dir;
    Write_Bytes(dir / "img.bin", Pattern_Bytes(200));
    {
        Fake_Rig rig;  // every third write refused: the transfer recovers
        // Refused blocks are sent again, yet 200 bytes still count as 200 / 64 + 1 = 4 blocks,
        // because Blocks counts distinct blocks, not attempts.
        Sim_Model& device = rig.Link->Attach_Device({.Refuse_Every_Write = 3});
        ASSERT_EQ(rig.Search(8), 8);
        ASSERT_TRUE(rig.Worker.StartFileWrite(ImageKind::Requests, dir / "img.bin").Started());
        const Request_Result r = rig.Run_Request();
        EXPECT_TRUE(r.Ok());
        EXPECT_EQ(r.Blocks, 4);
        EXPECT_EQ(Device_Bytes(device, Request_Area, 200), Pattern_Bytes(200));
        std::uint32_t sum = 0;
        for (char c : Pattern_Bytes(200)) sum += static_cast<unsigned char>(c);
        EXPECT_EQ(r.Record.Sum, sum);  // a block sent twice is counted once
    }
    {
        Fake_Rig rig;  // every write refused: ten attempts at the first block, then the request ends
        Sim_Model& device = rig.Link->Attach_Device({.Refuse_Every_Write = 1});
        ASSERT_EQ(rig.Search(8), 8);
        ASSERT_TRUE(rig.Worker.StartFileWrite(ImageKind::Requests, dir / "img.bin").Started());
        const Request_Result r = rig.Run_Request();
        EXPECT_TRUE(rig.Worker.Is_Idle());
        EXPECT_EQ(r.Status, Request_Status::Failed);
        // Every attempt at the first block reaches the device, so its write count equals the retry
        // limit.
        EXPECT_EQ(device.Writes, Max_Block_Attempts);
        // The reason must contain the address text 0x050000.
        EXPECT_NE(r.Reason.find("0x050000"), std::string::npos) << r.Reason;
    }
    {
        Fake_Rig rig;  // a read that never gets a whole answer ends the same way
        Sim_Model& device = rig.Link->Attach_Device({.Drop_Every_Read = 1});
        ASSERT_EQ(rig.Search(8), 8);
        ASSERT_TRUE(rig.Worker.StartFileRead(ImageKind::Firmware, dir / "copy.b79", 100).Started());
        EXPECT_EQ(rig.Run_Request().Status, Request_Status::Failed);
        // Each dropped answer costs one read attempt, so the device sees exactly the retry limit
        // of reads.
        EXPECT_EQ(device.Reads, Max_Block_Attempts);
    }
}

TEST(Transfers, WriteSaysWhetherAnyOfItWentOut)
{
    // A stop that reaches the worker before the first block leaves the device as it was; one
    // that comes after a block leaves the device with part of the file.
    Temp_Dir dir;
    Write_Bytes(dir / "fw.sim", Pattern_Bytes(300, 1));
    // With no pass no block has gone out; with one pass, one of the five blocks the 300-byte file
    // needs has.
    for (const int blocks_before_stop : {0, 1}) {
        SCOPED_TRACE(blocks_before_stop);
        Fake_Rig rig;
        Sim_Model& device = rig.Link->Attach_Device();
        ASSERT_EQ(rig.Search(8), 8);
        ASSERT_TRUE(rig.Worker.StartFileWrite(ImageKind::Firmware, dir / "fw.sim").Started());
        // Each Serve_One_Pass lets the worker handle one block before it sees the stop request.
        for (int i = 0; i < blocks_before_stop; ++i) rig.Worker.Serve_One_Pass();
        rig.Worker.Request_Stop();
        const Request_Result r = rig.Run_Request();
        EXPECT_EQ(r.Status, Request_Status::Stopped);
        // Write_Sent tells the caller whether the device may now hold part of the file.
        EXPECT_EQ(r.Write_Sent, blocks_before_stop > 0);
        EXPECT_EQ(device.Writes, blocks_before_stop);
    }
}

TEST(Transfers, LinkFailureInsideTheWorkerEndsTheRequest)
{
    Temp_Dir dir;
    Write_Bytes(dir / "img.bin", Pattern_Bytes(640));
    Counting_Pacer pacer;
    Fake_Link* link = nullptr;
    // Fake_Adapter sets link to the link it builds, so link is used only after the worker exists;
    // the worker runs on its own thread and is awaited with timeouts instead of Run_Request.
    TUSB_CAN worker(Fake_Adapter(pacer, link), pacer);
    link->Attach_Device();
    worker.Start("/dev/fake");
    ASSERT_TRUE(worker.Wait_Opened(10000).Opened);
    ASSERT_TRUE(worker.StartSearch(8).Started());
    ASSERT_TRUE(worker.Wait_Idle(10000));
    ASSERT_EQ(worker.Result().Found_Index, 8);

    // Allows 50 more link writes from this point, so some of the 11 blocks of the 640-byte file go
    // out before every write fails.
    link->Fail_After_Writes = static_cast<int>(link->Writes.size()) + 50;  // the adapter goes away mid-transfer
    ASSERT_TRUE(worker.StartFileWrite(ImageKind::Firmware, dir / "img.bin").Started());
    ASSERT_TRUE(worker.Wait_Idle(10000));
    const Request_Result r = worker.Result();
    EXPECT_EQ(r.Status, Request_Status::Link_Lost);
    // The exact reason, trailing space included, is what callers receive.
    EXPECT_EQ(r.Reason, "Write error (Error: 5) ");
    EXPECT_GT(r.Blocks, 0);
    // The worker takes the next request; a port that is gone fails it the same way.
    ASSERT_TRUE(worker.StartHeaderRead().Started());
    ASSERT_TRUE(worker.Wait_Idle(10000));
    EXPECT_EQ(worker.Result().Status, Request_Status::Link_Lost);
}

TEST(Transfers, OpenOutcomeIsHandedOverWithItsReason)
{
    {
        Counting_Pacer pacer;
        Fake_Link* link = nullptr;
        TUSB_CAN worker(Fake_Adapter(pacer, link), pacer);
        // The fake open fails with this text, which the outcome must pass on unchanged.
        link->Open_Error = "Cannot open serial port /dev/ttyUSB7: permission denied";
        worker.Start("/dev/ttyUSB7");
        const Open_Outcome open = worker.Wait_Opened(10000);
        EXPECT_FALSE(open.Opened);
        EXPECT_EQ(open.Error, "Cannot open serial port /dev/ttyUSB7: permission denied");
    }
    {
        // An open that has not ended in time is a failure naming the port; the worker may
        // still finish it while the caller goes on.
        Counting_Pacer pacer;
        std::promise<void> gate;
        Fake_Link* link = nullptr;
        TUSB_CAN worker(Fake_Adapter(pacer, link), pacer);
        // The fake open waits on this shared future, so it cannot end until the gate is set.
        link->Open_Gate = gate.get_future().share();
        link->Open_Error = "late";
        worker.Start("/dev/ttyUSB8");
        // The wait of 20 ends while the open is still held at the gate, so the outcome is a
        // failure that names the port.
        const Open_Outcome open = worker.Wait_Opened(20);
        EXPECT_FALSE(open.Opened);
        EXPECT_NE(open.Error.find("/dev/ttyUSB8"), std::string::npos) << open.Error;
        gate.set_value();
        // Once the gate opens the worker finishes the open, and its own error replaces the timeout
        // text.
        EXPECT_EQ(worker.Wait_Opened(10000).Error, "late");
    }
}

TEST(CompareFiles, CasesAndCopyAlwaysDeleted)
{
    // Each case holds the source and copy contents, whether they compare equal, and for a mismatch
    // the expected offset and the copy's byte there, -1 when the copy ended first.
    struct Case {
        std::string Source, Copy;
        bool Equal;
        std::uint64_t Offset;
        int Copy_Byte;
    } cases[] = {
        {Pattern_Bytes(450), Pattern_Bytes(450) + std::string(62, '\0'), true, 0, 0},
        {"", "anything", true, 0, 0},
        {Pattern_Bytes(450), Pattern_Bytes(300), false, 300, -1},  // a short copy is a mismatch
        {Pattern_Bytes(450), Pattern_Bytes(250) + "X" + Pattern_Bytes(450).substr(251), false, 250, 'X'},
    };
    for (const Case& c : cases) {
        Temp_Dir dir;
        Write_Bytes(dir / "src", c.Source);
        Write_Bytes(dir / "copy", c.Copy);
        Compare_Result r = Compare_Files_Detail(dir / "src", dir / "copy");
        EXPECT_EQ(r.Equal, c.Equal);
        // The copy is deleted whether or not the files matched.
        EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
        if (!c.Equal) {
            EXPECT_EQ(r.Offset, c.Offset);
            EXPECT_EQ(r.Copy_Byte, c.Copy_Byte);
            // Source_Byte is the source's byte at the reported offset, taken as unsigned.
            EXPECT_EQ(r.Source_Byte, static_cast<unsigned char>(c.Source[c.Offset]));
        }
    }
    Temp_Dir dir;
    Write_Bytes(dir / "copy", "x");
    // A missing source compares as different, and the copy is still deleted.
    EXPECT_FALSE(CompareFiles(dir / "missing", dir / "copy"));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
}
