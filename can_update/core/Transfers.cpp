// Start operations (window thread) and the worker's one-block-per-pass services, each block
// an exchange of the boot-loader session.
#include "UUSB_CAN.h"

#include "Path_Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
void Put_Le32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string Address_Text(std::uint32_t a) { return "0x" + Hex_Digits(a, 6); }
}

int TUSB_CAN::StartFileWrite(ImageKind kind, std::uint32_t& size)
{
    if (Request.load() != Idle) return -1;
    ImageStart = ImageEnd = ImageSum = 0;
    ErrorFlag = false;
    Boot.Node = 0;
    StartAddr = Area_Start(kind);
    CurAddr = StartAddr.load();
    ImageStart = StartAddr;
    Close_File();
    FailReason.clear();
    auto refuse = [&](std::string reason) {
        Close_File();
        FailReason = std::move(reason);
        return -2;
    };
    // Only a regular file has a size to check: a pipe would block the open, a device file
    // would pass for an empty image.
    std::error_code ec;
    const auto type = std::filesystem::status(Path_Of(FileName), ec).type();
    if (type == std::filesystem::file_type::not_found) return refuse("Cannot open the file " + FileName + ": no such file");
    if (type != std::filesystem::file_type::regular)
        return refuse("Cannot open the file " + FileName + ": not a regular file");
    File = std::fopen(FileName.c_str(), "rb");
    if (!File) return refuse("Cannot open the file " + FileName + ": " + std::strerror(errno));
    long length = std::fseek(File, 0, SEEK_END) == 0 ? std::ftell(File) : -1;
    if (length < 0) return refuse("Cannot read the file " + FileName);
    // Whoever asked for it, a file whose padded blocks would run past its area never starts.
    if (auto problem = Check_Fits_Area(kind, FileName, static_cast<std::uint64_t>(length))) return refuse(*problem);
    std::rewind(File);
    size = static_cast<std::uint32_t>(length);
    EndAddr = StartAddr + size;
    ImageEnd = ImageStart + size;
    BlockCount = 0;
    Begin_Request(WriteFromFile);
    return 1;
}

int TUSB_CAN::StartFileRead(ImageKind kind, std::uint32_t size, BlockReads reads)
{
    if (Request.load() != Idle) return -1;
    Reads = reads;
    ErrorFlag = false;
    Boot.Node = 0;
    StartAddr = Area_Start(kind);
    EndAddr = StartAddr + size;
    CurAddr = StartAddr.load();
    Close_File();
    File = std::fopen(FileName.c_str(), "wb");
    if (!File) return -2;
    BlockCount = 0;
    Begin_Request(ReadToFile);
    return 1;
}

int TUSB_CAN::StartHeaderRead()
{
    if (Request.load() != Idle) return -1;
    Reads = BlockReads::Twice;
    ErrorFlag = false;
    Boot.Node = 0;
    StartAddr = Parameter_Area;
    CurAddr = Parameter_Area;
    EndAddr = Parameter_Area + Header_Size;
    BlockCount = 0;
    Begin_Request(ReadHeader);
    return 1;
}

int TUSB_CAN::StartRecordRead()
{
    if (Request.load() != Idle) return -1;
    // The record is proven by what it is checked against: the file's own record, or the size
    // and byte sum of the firmware read after it.
    Reads = BlockReads::Once;
    ErrorFlag = false;
    Boot.Node = 0;
    StartAddr = Record_Address;
    CurAddr = Record_Address;
    EndAddr = Record_Address + Record_Size;
    BlockCount = 0;
    Begin_Request(ReadHeader);
    return 1;
}

int TUSB_CAN::Set_Project_Header(const Header_Bytes& header)
{
    if (Request.load() != Idle) return -1;
    std::memset(WriteBuf, 0xFF, sizeof WriteBuf);
    std::memcpy(WriteBuf, header.data(), header.size());
    return 1;
}

int TUSB_CAN::StartBufferWrite(int count, int offset, BufferKind kind)
{
    if (Request.load() != Idle) return -1;
    Boot.Node = 0;
    ErrorFlag = false;
    if (kind == BufferKind::ProjectHeader) {
        StartAddr = Parameter_Area + static_cast<std::uint32_t>(offset);
        WriteCmdKind = 1;
    } else {
        Put_Le32(WriteBuf, ImageStart);
        Put_Le32(WriteBuf + 4, ImageEnd);
        Put_Le32(WriteBuf + 8, ImageSum);
        StartAddr = Record_Address + static_cast<std::uint32_t>(offset);
        WriteCmdKind = 0;
    }
    // One message carries at most one block of data.
    BufLen = std::clamp(count, 0, Block_Size);
    CurAddr = StartAddr.load();
    EndAddr = StartAddr + static_cast<std::uint32_t>(BufLen);
    BlockCount = 0;
    Begin_Request(WriteBuffer);
    return 1;
}

int TUSB_CAN::StartSearch(int index)
{
    if (Request.load() != Idle) return -1;
    SearchIndex = index;
    SearchResult = -1;
    ErrorFlag = false;
    StartAddr = CurAddr = EndAddr = 0;
    Begin_Request(SearchBus);
    return 1;
}

// Counts a failed attempt at the current block; true when the request was ended.
bool TUSB_CAN::Block_Failed(const char* what)
{
    ErrorFlag = true;
    if (++Attempts < Max_Block_Attempts) {
        std::lock_guard lock(Retry_Lock);
        // Nobody may be taking them (the window): the oldest go first.
        constexpr std::size_t Kept_Retries = 64;
        if (Retries.size() == Kept_Retries) Retries.erase(Retries.begin());
        Retries.push_back(std::string(what) + " at " + Address_Text(CurAddr) + ": attempt " + std::to_string(Attempts) +
                          " of " + std::to_string(Max_Block_Attempts) + " failed");
        return false;
    }
    Fail_Request(std::string(what) + " at " + Address_Text(CurAddr) + " after " +
                 std::to_string(Max_Block_Attempts) + " attempts");
    return true;
}

void TUSB_CAN::Serve_Write_From_File()
{
    if (ErrorFlag) {
        // The previous attempt failed: BlockData still holds that block; send it again.
        ErrorFlag = false;
    } else {
        std::memset(BlockData, 0, sizeof BlockData);
        std::fread(BlockData, 1, Block_Size, File);
        if (std::ferror(File)) {
            Fail_Request("Cannot read the file " + FileName);
            return;
        }
        for (int i = 0; i < Block_Size; ++i) ImageSum += BlockData[i];
    }
    if (Boot.Write_Block(CurAddr, BlockData, Block_Size)) {
        ++BlockCount;
        CurAddr += Block_Size;
        Attempts = 0;
    } else if (Block_Failed("The device did not acknowledge the block")) {
        return;
    }
    if (CurAddr > EndAddr) End_Request();
}

// One read exchange for the block at `address`; true when BlockData holds the block, proven as
// Reads asks. False: the block is asked for again in the next pass, or the request has ended
// after too many failed attempts (a missing or wrong answer, or two reads that differ).
bool TUSB_CAN::Take_Block(std::uint32_t address, int length, const char* what)
{
    if (!Boot.Read_Block(address, length, BlockData)) {
        if (!Block_Failed(what)) Adapter.Clock().Sleep(Read_Retry_Pause_Ms);
        return false;
    }
    if (Reads == BlockReads::Twice) {
        const auto bytes = static_cast<std::size_t>(length);
        if (!Have_Earlier || std::memcmp(Earlier, BlockData, bytes) != 0) {
            const bool differed = Have_Earlier;
            std::memcpy(Earlier, BlockData, bytes);
            Have_Earlier = true;
            if (differed) Block_Failed("No two reads in a row gave the same bytes for the block");
            return false;
        }
        Have_Earlier = false;
    }
    Attempts = 0;
    return true;
}

void TUSB_CAN::Serve_Read_To_File()
{
    if (!Take_Block(CurAddr, Block_Size, "No valid answer from the device for the block")) return;
    ReplyCount = Block_Size;
    if (std::fwrite(BlockData, 1, static_cast<std::size_t>(ReplyCount), File) != static_cast<std::size_t>(ReplyCount)) {
        Fail_Request("Cannot write the file " + FileName);
        return;
    }
    ++BlockCount;
    CurAddr += Block_Size;
    if (CurAddr > EndAddr) {
        bool closed = std::fclose(File) == 0;
        File = nullptr;
        if (!closed) {
            Fail_Request("Cannot write the file " + FileName);
            return;
        }
        End_Request();
    }
}

void TUSB_CAN::Serve_Read_Header()
{
    // The project header, or the firmware record: StartAddr and EndAddr say which.
    const int length = static_cast<int>(EndAddr - StartAddr);
    const bool record = StartAddr == Record_Address;
    if (!Take_Block(StartAddr, length,
                    record ? "No valid answer from the device for the firmware record"
                           : "No valid answer from the device for the project header"))
        return;
    ReplyCount = length;
    ErrorFlag = false;
    std::memset(Header, 0, sizeof Header);
    std::memcpy(Header, BlockData, static_cast<std::size_t>(length));
    CurAddr = EndAddr + 1;
    End_Request();
}

void TUSB_CAN::Serve_Write_Buffer()
{
    if (!ErrorFlag) {
        std::size_t from = static_cast<std::size_t>(Block_Size) * static_cast<std::size_t>(BlockCount);
        std::memcpy(BlockData, WriteBuf + std::min<std::size_t>(from, sizeof WriteBuf - Block_Size), Block_Size);
    }
    ErrorFlag = false;
    const bool acknowledged = WriteCmdKind == 1 ? Boot.Write_Block(CurAddr, BlockData, BufLen)
                                                : Boot.Write_Record(CurAddr, BlockData, BufLen);
    if (!acknowledged) {
        Block_Failed("The device did not acknowledge the write");
        return;
    }
    Attempts = 0;
    ++BlockCount;
    CurAddr += Block_Size;
    if (CurAddr > EndAddr) End_Request();
}

void TUSB_CAN::Serve_Search()
{
    SearchResult = SearchDevice(SearchIndex);
    SearchTrying = 0;
    if (Stopping && SearchResult <= 0) {
        Fail_Request("Stopped by the user");
        return;
    }
    End_Request();
}
