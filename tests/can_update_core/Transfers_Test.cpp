#include "Compare_Files.h"
#include "Fake_Link.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
std::string Device_Bytes(const Sim_Model& d, std::uint32_t at, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(d.Byte_At(at + static_cast<std::uint32_t>(i)));
    return s;
}

std::uint32_t Le32(const Sim_Model& d, std::uint32_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | d.Byte_At(at + static_cast<std::uint32_t>(i));
    return v;
}
}

TEST(Transfers, FileWriteTakesSizeOver64PlusOneBlocksWithZeroPadding)
{
    for (std::size_t size : {0u, 100u, 128u}) {
        SCOPED_TRACE(size);
        Temp_Dir dir;
        Fake_Rig rig;
        Sim_Model& device = rig.Link->Attach_Device();
        ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
        std::string data = Pattern_Bytes(size);
        Write_Bytes(dir / "image.bin", data);

        rig.Worker.FileName = dir / "image.bin";
        std::uint32_t reported = 99;
        ASSERT_EQ(rig.Worker.StartFileWrite(ImageKind::Parameters, reported), 1);
        EXPECT_EQ(reported, size);
        rig.Run_Request();
        std::size_t blocks = size / 64 + 1;
        EXPECT_EQ(rig.Worker.BlockCount, static_cast<int>(blocks));
        EXPECT_EQ(device.Writes, static_cast<int>(blocks));
        EXPECT_FALSE(rig.Worker.Failed);
        EXPECT_EQ(rig.Worker.ImageEnd, Parameter_Area + size);
        std::string expected = data + std::string(blocks * 64 - size, '\0');
        EXPECT_EQ(Device_Bytes(device, Parameter_Area, blocks * 64), expected);
        EXPECT_EQ(device.Memory.size(), blocks * 64);  // nothing beyond the last block
    }
}

TEST(Transfers, FirmwareRecordOf70000Bytes)
{
    Temp_Dir dir;
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
    std::string data = Pattern_Bytes(70000, 3);
    Write_Bytes(dir / "fw.sim", data);
    std::uint32_t sum = 0;
    for (char c : data) sum += static_cast<unsigned char>(c);

    rig.Worker.FileName = dir / "fw.sim";
    std::uint32_t size = 0;
    ASSERT_EQ(rig.Worker.StartFileWrite(ImageKind::Firmware, size), 1);
    rig.Run_Request();
    ASSERT_EQ(rig.Worker.StartBufferWrite(12, 0, BufferKind::FirmwareRecord), 1);
    rig.Run_Request();
    EXPECT_FALSE(rig.Worker.Failed);
    EXPECT_EQ(Le32(device, 0x78100), 0x8000u);
    EXPECT_EQ(Le32(device, 0x78104), 0x19170u);
    EXPECT_EQ(Le32(device, 0x78108), sum);
    EXPECT_EQ(Device_Bytes(device, 0x8000, 70000), data);
    // The record goes as one message of 40 characters with code 0B.
    EXPECT_EQ(rig.Worker.Session().CmdText.substr(0, 14), "000781000B000C");
    EXPECT_EQ(rig.Link->Writes.back(), "SEND_PACKET=220559FE303034303030303008\r\n");
}

TEST(Transfers, ReadBackOf100BytesGivesWholeBlocksAndCompares)
{
    Temp_Dir dir;
    Fake_Rig rig;
    rig.Link->Attach_Device();
    ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
    std::string data = Pattern_Bytes(100);
    Write_Bytes(dir / "fw.bin", data);
    rig.Worker.FileName = dir / "fw.bin";
    std::uint32_t size = 0;
    ASSERT_EQ(rig.Worker.StartFileWrite(ImageKind::Firmware, size), 1);
    rig.Run_Request();

    rig.Worker.FileName = dir / "copy.b79";
    ASSERT_EQ(rig.Worker.StartFileRead(ImageKind::Firmware, size), 1);
    rig.Run_Request();
    EXPECT_FALSE(rig.Worker.Failed);
    std::string copy = Read_Bytes(dir / "copy.b79");
    ASSERT_EQ(copy.size(), 128u);
    EXPECT_EQ(copy.substr(0, 100), data);
    EXPECT_TRUE(CompareFiles(dir / "fw.bin", dir / "copy.b79"));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.b79"));
}

TEST(Transfers, HeaderWriteAndRead)
{
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
    Header_Bytes header;
    for (int i = 0; i < 16; ++i) header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
    ASSERT_EQ(rig.Worker.Set_Project_Header(header), 1);
    ASSERT_EQ(rig.Worker.StartBufferWrite(16, 0, BufferKind::ProjectHeader), 1);
    rig.Run_Request();
    EXPECT_EQ(rig.Worker.Session().CmdText.substr(0, 14), "00068000020010");  // code 02, 16 bytes
    EXPECT_EQ(device.Byte_At(0x68010), 0xFF);  // nothing beyond the header
    ASSERT_EQ(rig.Worker.StartHeaderRead(), 1);
    rig.Run_Request();
    EXPECT_FALSE(rig.Worker.ErrorFlag);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.Worker.Header[i], 0xA0 + i);
}

TEST(Transfers, StartRefusals)
{
    Temp_Dir dir;
    Fake_Rig rig;
    std::uint32_t size = 0;
    rig.Worker.FileName = dir / "missing.bin";
    EXPECT_EQ(rig.Worker.StartFileWrite(ImageKind::Firmware, size), -2);
    EXPECT_NE(rig.Worker.FailReason.find("missing.bin"), std::string::npos) << rig.Worker.FailReason;
    // A pipe would block the open for ever; it is refused at once (Windows has no FIFO).
    if (Make_Fifo(dir / "pipe.sim")) {
        rig.Worker.FileName = dir / "pipe.sim";
        EXPECT_EQ(rig.Worker.StartFileWrite(ImageKind::Firmware, size), -2);
        EXPECT_NE(rig.Worker.FailReason.find("not a regular file"), std::string::npos) << rig.Worker.FailReason;
    }
    // Whoever asks, a file whose padded blocks would run past its area does not start.
    for (auto [kind, size_past] : {std::pair{ImageKind::Firmware, 0x48000}, std::pair{ImageKind::Requests, 0x18000},
                                   std::pair{ImageKind::Parameters, 0x10100}}) {
        Write_Bytes(dir / "big.bin", Pattern_Bytes(static_cast<std::size_t>(size_past)));
        rig.Worker.FileName = dir / "big.bin";
        EXPECT_EQ(rig.Worker.StartFileWrite(kind, size), -2);
        EXPECT_NE(rig.Worker.FailReason.find(std::to_string(size_past) + " bytes"), std::string::npos)
            << rig.Worker.FailReason;
    }
    rig.Worker.FileName = dir / "no/such/folder/copy.b79";
    EXPECT_EQ(rig.Worker.StartFileRead(ImageKind::Firmware, 64), -2);
    EXPECT_EQ(rig.Worker.Request.load(), Idle);
    EXPECT_TRUE(rig.Link->Writes.empty());

    // While a request runs every start operation refuses and changes nothing.
    ASSERT_EQ(rig.Worker.StartHeaderRead(), 1);
    Write_Bytes(dir / "fw.bin", "abc");
    rig.Worker.FileName = dir / "fw.bin";
    EXPECT_EQ(rig.Worker.StartFileWrite(ImageKind::Firmware, size), -1);
    EXPECT_EQ(rig.Worker.StartFileRead(ImageKind::Requests, 64), -1);
    EXPECT_EQ(rig.Worker.StartBufferWrite(12, 0, BufferKind::FirmwareRecord), -1);
    EXPECT_EQ(rig.Worker.StartHeaderRead(), -1);
    EXPECT_EQ(rig.Worker.Set_Project_Header(Header_Bytes{1, 2, 3}), -1);
    EXPECT_EQ(rig.Worker.WriteBuf[0], 0);  // the header of a running request is not touched
    EXPECT_EQ(rig.Worker.StartAddr.load(), Parameter_Area);
    EXPECT_EQ(rig.Worker.Request.load(), ReadHeader);
}

TEST(Transfers, RefusedBlocksAreSentAgainUntilTheLimit)
{
    Temp_Dir dir;
    Write_Bytes(dir / "img.bin", Pattern_Bytes(200));
    {
        Fake_Rig rig;  // every third write refused: the transfer recovers
        Sim_Model& device = rig.Link->Attach_Device({.Refuse_Every_Write = 3});
        ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
        rig.Worker.FileName = dir / "img.bin";
        std::uint32_t size = 0;
        ASSERT_EQ(rig.Worker.StartFileWrite(ImageKind::Requests, size), 1);
        rig.Run_Request();
        EXPECT_FALSE(rig.Worker.Failed);
        EXPECT_EQ(rig.Worker.BlockCount, 4);
        EXPECT_EQ(Device_Bytes(device, Request_Area, 200), Pattern_Bytes(200));
        std::uint32_t sum = 0;
        for (char c : Pattern_Bytes(200)) sum += static_cast<unsigned char>(c);
        EXPECT_EQ(rig.Worker.ImageSum, sum);  // a block sent twice is counted once
    }
    {
        Fake_Rig rig;  // every write refused: ten attempts at the first block, then the request ends
        Sim_Model& device = rig.Link->Attach_Device({.Refuse_Every_Write = 1});
        ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
        rig.Worker.FileName = dir / "img.bin";
        std::uint32_t size = 0;
        ASSERT_EQ(rig.Worker.StartFileWrite(ImageKind::Requests, size), 1);
        rig.Run_Request();
        EXPECT_EQ(rig.Worker.Request.load(), Idle);
        EXPECT_TRUE(rig.Worker.Failed);
        EXPECT_TRUE(rig.Worker.ErrorFlag);
        EXPECT_EQ(device.Writes, Max_Block_Attempts);
        EXPECT_NE(rig.Worker.FailReason.find("0x050000"), std::string::npos) << rig.Worker.FailReason;
    }
    {
        Fake_Rig rig;  // a read that never gets a whole answer ends the same way
        Sim_Model& device = rig.Link->Attach_Device({.Drop_Every_Read = 1});
        ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
        rig.Worker.FileName = dir / "copy.b79";
        ASSERT_EQ(rig.Worker.StartFileRead(ImageKind::Firmware, 100), 1);
        rig.Run_Request();
        EXPECT_TRUE(rig.Worker.Failed);
        EXPECT_EQ(device.Reads, Max_Block_Attempts);
    }
}

TEST(Transfers, LinkFailureInsideTheWorkerEndsTheRequest)
{
    Temp_Dir dir;
    Write_Bytes(dir / "img.bin", Pattern_Bytes(640));
    Counting_Pacer pacer;
    auto owned = std::make_unique<Fake_Link>(pacer);
    Fake_Link* link = owned.get();
    link->Attach_Device();
    TUSB_CAN worker(std::move(owned), pacer);
    worker.Start("/dev/fake");
    ASSERT_TRUE(worker.Wait_Opened(10000).Opened);
    ASSERT_EQ(worker.StartSearch(8), 1);
    ASSERT_TRUE(worker.Wait_Idle(10000));
    ASSERT_EQ(worker.SearchResult, 8);

    link->Fail_After_Writes = static_cast<int>(link->Writes.size()) + 50;  // the adapter goes away mid-transfer
    worker.FileName = dir / "img.bin";
    std::uint32_t size = 0;
    ASSERT_EQ(worker.StartFileWrite(ImageKind::Firmware, size), 1);
    ASSERT_TRUE(worker.Wait_Idle(10000));
    EXPECT_TRUE(worker.Failed);
    EXPECT_EQ(worker.Take_Link_Error(), "Write error (Error: 5) ");
    EXPECT_EQ(worker.Take_Link_Error(), "");  // handed over once
    EXPECT_GT(worker.BlockCount, 0);
}

TEST(Transfers, OpenOutcomeIsHandedOverWithItsReason)
{
    {
        Counting_Pacer pacer;
        auto link = std::make_unique<Fake_Link>(pacer);
        link->Open_Error = "Cannot open serial port /dev/ttyUSB7: permission denied";
        TUSB_CAN worker(std::move(link), pacer);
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
        auto link = std::make_unique<Fake_Link>(pacer);
        link->Open_Gate = gate.get_future().share();
        link->Open_Error = "late";
        TUSB_CAN worker(std::move(link), pacer);
        worker.Start("/dev/ttyUSB8");
        const Open_Outcome open = worker.Wait_Opened(20);
        EXPECT_FALSE(open.Opened);
        EXPECT_NE(open.Error.find("/dev/ttyUSB8"), std::string::npos) << open.Error;
        gate.set_value();
        EXPECT_EQ(worker.Wait_Opened(10000).Error, "late");
    }
}

TEST(CompareFiles, CasesAndCopyAlwaysDeleted)
{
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
        EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
        if (!c.Equal) {
            EXPECT_EQ(r.Offset, c.Offset);
            EXPECT_EQ(r.Copy_Byte, c.Copy_Byte);
            EXPECT_EQ(r.Source_Byte, static_cast<unsigned char>(c.Source[c.Offset]));
        }
    }
    Temp_Dir dir;
    Write_Bytes(dir / "copy", "x");
    EXPECT_FALSE(CompareFiles(dir / "missing", dir / "copy"));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
}
