// Start operations (caller's thread, while the worker is idle) and the worker's
// one-block-per-pass services, each block an exchange of the boot-loader session.
#include "UUSB_CAN.h"

#include "Hex_Digits.h"
#include "Path_Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

namespace {
// Formats addresses as "0x" followed by six hex digits, as they appear in the retry and failure
// texts.
std::string Address_Text(std::uint32_t a) { return "0x" + Hex_Digits(a, 6); }

Start_Result Busy() { return {Start_Status::Busy, "The worker is busy"}; }
Start_Result Refused(std::string reason) { return {Start_Status::Refused, std::move(reason)}; }
}

// The checks run in order: busy, file type, open, size against the area. A refusal after the open
// closes the file again, so nothing stays open.
Start_Result TUSB_CAN::StartFileWrite(ImageKind kind, const std::string& path)
{
    if (!Is_Idle()) return Busy();
    Close_File();
    Boot.Node = 0;
    // Only a regular file has a size to check: a pipe would block the open, a device file
    // would pass for an empty image.
    std::error_code ec;
    // The error_code overload does not throw. A failed status gives file_type::none, which is
    // refused below as not a regular file.
    const auto type = std::filesystem::status(Path_Of(path), ec).type();
    if (type == std::filesystem::file_type::not_found) return Refused("Cannot open the file " + path + ": no such file");
    if (type != std::filesystem::file_type::regular) return Refused("Cannot open the file " + path + ": not a regular file");
    File = std::fopen(path.c_str(), "rb");
    if (!File) return Refused("Cannot open the file " + path + ": " + std::strerror(errno));
    // Both fseek and ftell signal failure, and either one leaves length at -1, which the next line
    // turns into a refusal.
    const long length = std::fseek(File, 0, SEEK_END) == 0 ? std::ftell(File) : -1;
    // Whoever asked for it, a file whose padded blocks would run past its area never starts.
    std::optional<std::string> problem = length < 0 ? "Cannot read the file " + path
                                                    : Check_Fits_Area(kind, path, static_cast<std::uint64_t>(length));
    if (problem) {
        Close_File();
        return Refused(*problem);
    }
    // The size check left the position at the end, and the first pass must fread from byte 0.
    std::rewind(File);
    File_Name = path;
    const auto size = static_cast<std::uint32_t>(length);
    const std::uint32_t start = Area_Start(kind);
    // The sum starts at 0 and grows per block in Serve_Write_From_File. StartBufferWrite for the
    // firmware record builds its bytes from this Image.
    Image = {start, start + size, 0};
    Begin(WriteFromFile, {start, start, start + size});
    return {Start_Status::Started, {}, size};
}

// "wb" creates or empties the file before any block is read, so a request that fails leaves a
// partial or empty file. The size is not checked against the area.
Start_Result TUSB_CAN::StartFileRead(ImageKind kind, const std::string& path, std::uint32_t size, BlockReads reads)
{
    if (!Is_Idle()) return Busy();
    Close_File();
    Boot.Node = 0;
    File = std::fopen(path.c_str(), "wb");
    if (!File) return Refused("Cannot create the file " + path + ": " + std::strerror(errno));
    File_Name = path;
    Reads = reads;
    const std::uint32_t start = Area_Start(kind);
    Begin(ReadToFile, {start, start, start + size});
    return {};
}

Start_Result TUSB_CAN::StartAreaCompare(ImageKind kind, std::uint32_t offset, std::vector<std::uint8_t> expected,
                                        BlockReads reads)
{
    if (!Is_Idle()) return Busy();
    Close_File();
    Boot.Node = 0;
    const std::uint32_t start = Area_Start(kind) + offset;
    const auto size = static_cast<std::uint32_t>(expected.size());
    // Offset and length must both be whole blocks inside the area, and an empty comparison is
    // refused.
    if (size == 0 || size % Block_Size != 0 || offset % Block_Size != 0 || start + size > Area_Of(kind).End)
        return Refused(std::string("A comparison must cover whole blocks inside the ") + Area_Of(kind).Name);
    Reads = reads;
    Compare_Start = start;
    Match.emplace(std::move(expected));
    // The last block begins below start + size: the request ends once Cur_Addr passes its end.
    Begin(CompareArea, {start, start, start + size - 1});
    return {};
}

Start_Result TUSB_CAN::StartHeaderRead()
{
    if (!Is_Idle()) return Busy();
    Boot.Node = 0;
    Reads = BlockReads::Twice;
    Short_Read = "No valid answer from the device for the project header";
    // Serve_Read_Header asks for the whole range, End - Current bytes, in a single exchange into
    // Block_Data.
    Begin(ReadHeader, {Parameter_Area, Parameter_Area, Parameter_Area + Header_Size});
    return {};
}

Start_Result TUSB_CAN::StartRecordRead(BlockReads reads)
{
    if (!Is_Idle()) return Busy();
    Boot.Node = 0;
    Reads = reads;
    Short_Read = "No valid answer from the device for the firmware record";
    Begin(ReadHeader, {Record_Address, Record_Address, Record_Address + Record_Size});
    return {};
}

Start_Result TUSB_CAN::StartBlockRead(ImageKind kind, std::uint32_t offset)
{
    if (!Is_Idle()) return Busy();
    const std::uint32_t start = Area_Start(kind) + offset;
    // The block must start on a block boundary and end inside the area. It is served as a short
    // read, in a single exchange.
    if (offset % Block_Size != 0 || start + Block_Size > Area_Of(kind).End)
        return Refused(std::string("A block read must be a whole block inside the ") + Area_Of(kind).Name);
    Boot.Node = 0;
    Reads = BlockReads::Once;
    Short_Read = "No valid answer from the device for the block";
    Begin(ReadHeader, {start, start, start + Block_Size});
    return {};
}

Start_Result TUSB_CAN::StartBufferWrite(BufferKind kind, const Header_Bytes& header)
{
    if (!Is_Idle()) return Busy();
    Boot.Node = 0;
    Buffer = kind;
    // Serve_Write_Buffer copies Block_Size bytes from here but sends only Buffer_Length, so the
    // bytes past the content are 0xFF.
    std::memset(Write_Buffer, 0xFF, sizeof Write_Buffer);
    std::uint32_t address = Parameter_Area;
    if (kind == BufferKind::ProjectHeader) {
        std::copy(header.begin(), header.end(), Write_Buffer);
        Buffer_Length = Header_Size;
    } else {
        // The record comes from Image, the last file write's start, end and sum; `header` is not
        // used for it.
        const Record_Bytes record = Record_Of(Image);
        std::copy(record.begin(), record.end(), Write_Buffer);
        Buffer_Length = Record_Size;
        address = Record_Address;
    }
    Begin(WriteBuffer, {address, address, address + static_cast<std::uint32_t>(Buffer_Length)});
    return {};
}

Start_Result TUSB_CAN::StartSearch(int index)
{
    if (!Is_Idle()) return Busy();
    Search_For = index;
    // An empty Search_Order makes Serve_Search run SearchDevice instead of Scan.
    Search_Order.clear();
    Begin(SearchBus, {});
    return {};
}

Start_Result TUSB_CAN::StartScan(std::vector<int> order)
{
    if (!Is_Idle()) return Busy();
    Search_For = Search_Index;
    Search_Order = std::move(order);
    Begin(SearchBus, {});
    return {};
}

Start_Result TUSB_CAN::StartGoToApplication()
{
    if (!Is_Idle()) return Busy();
    Begin(StartApplication, {});
    return {};
}

void TUSB_CAN::Serve_One_Pass()
{
    // Request is read once, so the stop check and the switch act on the same request. Stopping is
    // not cleared here: every later request except StartApplication ends at its first pass.
    const int request = Request.load();
    // Sending the device back to its application is what a stop leaves to do, so it is not stopped.
    if (Stopping && request != Idle && request != StartApplication) {
        Fail_Request(Request_Status::Stopped, request == SearchBus
                                                  ? std::string("Stopped by the user")
                                                  : "Stopped by the user before the block at " + Address_Text(Cur_Addr));
        return;
    }
    switch (request) {
    case ReadToFile: Serve_Read_To_File(); break;
    case CompareArea: Serve_Compare_Area(); break;
    case WriteFromFile: Serve_Write_From_File(); break;
    case ReadHeader: Serve_Read_Header(); break;
    case WriteBuffer: Serve_Write_Buffer(); break;
    case SearchBus: Serve_Search(); break;
    case StartApplication: Serve_Start_Application(); break;
    default: break;
    }
}

// Counts a failed attempt at the block in hand, which goes again in the next pass; true when
// the request was ended.
bool TUSB_CAN::Block_Failed(const char* what)
{
    // Resend is set even when the request ends; Begin clears it for the next one. With
    // Max_Block_Attempts 10, failures 1 to 9 are logged as retries, and the 10th ends the request.
    Resend = true;
    if (++Attempts < Max_Block_Attempts) {
        std::lock_guard lock(Retry_Lock);
        // Nobody may be taking them (the window): the oldest go first.
        constexpr std::size_t Kept_Retries = 64;
        // At 64 kept texts the oldest is dropped before the newest is added.
        if (Retries.size() == Kept_Retries) Retries.erase(Retries.begin());
        Retries.push_back(std::string(what) + " at " + Address_Text(Cur_Addr) + ": attempt " + std::to_string(Attempts) +
                          " of " + std::to_string(Max_Block_Attempts) + " failed");
        return false;
    }
    Fail_Request(Request_Status::Failed, std::string(what) + " at " + Address_Text(Cur_Addr) + " after " +
                                             std::to_string(Max_Block_Attempts) + " attempts");
    return true;
}

void TUSB_CAN::Serve_Write_From_File()
{
    if (Resend) {
        // The previous attempt failed: Block_Data still holds that block; it goes again.
        Resend = false;
    } else {
        // Zero-filling first means a short last read sends zeros past the file's end. The zeros
        // add nothing to the sum.
        std::memset(Block_Data, 0, sizeof Block_Data);
        std::fread(Block_Data, 1, Block_Size, File);
        if (std::ferror(File)) {
            Fail_Request(Request_Status::Failed, "Cannot read the file " + File_Name);
            return;
        }
        // The sum is added only when a block is first read, so a resent block is not counted
        // twice.
        for (std::uint8_t b : Block_Data) Image.Sum += b;
    }
    // This is set before the exchange, because even an unacknowledged attempt may have reached the
    // device.
    Running.Write_Sent = true;
    if (Boot.Write_Block(Cur_Addr, Block_Data, Block_Size)) {
        ++Running.Blocks;
        Attempts = 0;
        Set_Current(Cur_Addr + Block_Size);
    } else if (Block_Failed("The device did not acknowledge the block")) {
        return;
    }
    if (Cur_Addr > End_Addr) {
        Running.Record = Image;
        End_Request();
    }
}

// One read exchange for the block at `address`; true when Block_Data holds the block, proven as
// Reads asks. False: the block is asked for again in the next pass, or the request has ended
// after too many failed attempts (a missing or wrong answer, or two reads that differ).
bool TUSB_CAN::Take_Block(std::uint32_t address, int length, const char* what)
{
    if (!Boot.Read_Block(address, length, Block_Data)) {
        // The pause is taken only while the request still runs.
        if (!Block_Failed(what)) Pace.Sleep(Read_Retry_Pause_Ms);
        return false;
    }
    if (Reads == BlockReads::Twice) {
        const auto bytes = static_cast<std::size_t>(length);
        // A block needs two passes at least. Reads A then A are taken on the second pass. Reads A,
        // B, B are taken on the third, after one counted failure. Earlier always keeps the newest
        // read.
        if (!Have_Earlier || std::memcmp(Earlier, Block_Data, bytes) != 0) {
            const bool differed = Have_Earlier;
            std::memcpy(Earlier, Block_Data, bytes);
            Have_Earlier = true;
            // The ending result is not needed here: either way the block is not taken.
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
    if (!Take_Block(Cur_Addr, Block_Size, "No valid answer from the device for the block")) return;
    if (std::fwrite(Block_Data, 1, Block_Size, File) != static_cast<std::size_t>(Block_Size)) {
        Fail_Request(Request_Status::Failed, "Cannot write the file " + File_Name);
        return;
    }
    ++Running.Blocks;
    Set_Current(Cur_Addr + Block_Size);
    if (Cur_Addr <= End_Addr) return;
    // Buffered bytes can fail to write only at the close, so its result is checked. File is
    // cleared first so End_Request's Close_File does not close it again.
    const bool closed = std::fclose(File) == 0;
    File = nullptr;
    if (!closed) {
        Fail_Request(Request_Status::Failed, "Cannot write the file " + File_Name);
        return;
    }
    End_Request();
}

// A block that differs ends the comparison at once: the image is written whole anyway.
void TUSB_CAN::Serve_Compare_Area()
{
    if (!Take_Block(Cur_Addr, Block_Size, "No valid answer from the device for the block")) return;
    ++Running.Blocks;
    // The offset is relative to the expected bytes. The request ends when the match reports done,
    // not on the address.
    Match->Take(Cur_Addr - Compare_Start, std::span<const std::uint8_t>(Block_Data, Block_Size));
    Set_Current(Cur_Addr + Block_Size);
    if (!Match->Done()) return;
    Running.Match = Match->Result();
    End_Request();
}

void TUSB_CAN::Serve_Read_Header()
{
    const std::uint32_t start = Cur_Addr;
    const int length = static_cast<int>(End_Addr - start);
    if (!Take_Block(start, length, Short_Read)) return;
    Running.Bytes.assign(Block_Data, Block_Data + length);
    // Progress is placed past End, as a finished request.
    Set_Current(End_Addr + 1);
    End_Request();
}

void TUSB_CAN::Serve_Write_Buffer()
{
    // On a resend, Block_Data still holds the bytes that were tried.
    if (!Resend) std::memcpy(Block_Data, Write_Buffer, Block_Size);
    Resend = false;
    Running.Write_Sent = true;
    const bool acknowledged = Buffer == BufferKind::ProjectHeader
                                  ? Boot.Write_Block(Cur_Addr, Block_Data, Buffer_Length)
                                  : Boot.Write_Record(Cur_Addr, Block_Data, Buffer_Length);
    if (!acknowledged) {
        Block_Failed("The device did not acknowledge the write");
        return;
    }
    Attempts = 0;
    ++Running.Blocks;
    // Progress moves a whole block even when Buffer_Length is shorter. The buffer write is one
    // exchange, so success ends the request.
    Set_Current(Cur_Addr + Block_Size);
    End_Request();
}

void TUSB_CAN::Serve_Search()
{
    const int found = Search_Order.empty() ? Boot.SearchDevice(Search_For, Stopping, &Trying)
                                           : Boot.Scan(Search_Order, Stopping, &Trying);
    // Trying goes back to 0 so that Search_Trying shows no search between requests.
    Trying = 0;
    Running.Found_Index = found;
    // A device found counts even if a stop was asked. Without a stop, a result of 0 or less still
    // ends as Done, and the caller reads Found_Index.
    if (Stopping && found <= 0) {
        Fail_Request(Request_Status::Stopped, "Stopped by the user");
        return;
    }
    End_Request();
}

void TUSB_CAN::Serve_Start_Application()
{
    // The device's answer is not checked, so this request always ends as Done.
    Boot.GoToApplication();
    End_Request();
}
