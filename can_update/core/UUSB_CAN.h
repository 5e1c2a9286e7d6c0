#pragma once
// TUSB_CAN: the worker thread that owns the adapter link and serves one request at a time.
// The window thread hands a request over with a start operation and waits for Idle; the
// worker serves it one block per pass through the boot-loader session (Transfers.cpp).
// Layers below: Boot_Session (the device's messages) on Adapter_Link (lines, frames, replies)
// on a CanLink (the port).
#include "Adapter_Link.h"
#include "Boot_Session.h"
#include "Image_Checks.h"
#include "Link.h"
#include "Pacer.h"
#include "Project_Header.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum RequestState : int {
    Idle = 0,
    ReadToFile = 5,
    WriteFromFile = 6,
    ReadHeader = 10,
    WriteBuffer = 11,
    SearchBus = 20,  // the device search, run by the worker so the caller stays responsive
};

// How a read proves its blocks. Once: the caller proves the whole (a checksum, a comparison with
// the file written). Twice: nothing else will, so a block stands only when two reads in a row
// gave the same bytes.
enum class BlockReads { Once, Twice };

// The device's memory map and the block size are the shared ones, not copies of them.
using ImageKind = Device_Image;
enum class BufferKind { ProjectHeader, FirmwareRecord };

constexpr std::uint32_t Firmware_Area = Area_Of(ImageKind::Firmware).Start;
constexpr std::uint32_t Request_Area = Area_Of(ImageKind::Requests).Start;
constexpr std::uint32_t Parameter_Area = Area_Of(ImageKind::Parameters).Start;
constexpr std::uint32_t Record_Address = Firmware_Record_Address;
constexpr int Block_Size = Transfer_Block_Bytes;
constexpr int Header_Size = 16;
constexpr int Record_Size = 12;
// A block not acknowledged or not read after this many attempts ends its request as failed.
constexpr int Max_Block_Attempts = 10;
// A block read that failed is asked for again after this pause; what was left of its answer has
// been let pass and purged by then.
constexpr int Read_Retry_Pause_Ms = 10;

std::uint32_t Area_Start(ImageKind kind);

// How the worker's open of the port ended, handed over under the lock.
struct Open_Outcome {
    bool Opened = false;
    std::string Error;  // why not, naming the device; empty when opened
};

class TUSB_CAN {
public:
    TUSB_CAN(std::unique_ptr<CanLink> link, Pacer& pacer);
    ~TUSB_CAN();
    TUSB_CAN(const TUSB_CAN&) = delete;
    TUSB_CAN& operator=(const TUSB_CAN&) = delete;

    // Starts the worker, which opens DeviceName; Wait_Opened gives the outcome once the open
    // was tried, or a failure after timeout_ms.
    void Start(const std::string& device_name);
    Open_Outcome Wait_Opened(int timeout_ms);
    // Tells the worker to end and waits for it; then the port can be closed.
    void Terminate();
    void ClosePort();

    // --- start operations (window thread): -1 while a request runs, else 1 (-2: file) ---
    int StartFileWrite(ImageKind kind, std::uint32_t& size);
    int StartFileRead(ImageKind kind, std::uint32_t size, BlockReads reads = BlockReads::Once);
    // The project header has nothing else to prove it: it is read twice.
    int StartHeaderRead();
    // Reads the 12-byte firmware record into Header (bytes 0 to 11), as a header read does.
    int StartRecordRead();
    // Fills WriteBuf with the project header for the next StartBufferWrite of it.
    int Set_Project_Header(const Header_Bytes& header);
    int StartBufferWrite(int count, int offset, BufferKind kind);
    int StartSearch(int index);
    // Waits until Request is Idle; false when timeout_ms ran out first.
    bool Wait_Idle(int timeout_ms);
    // The text of a link failure that ended the last request inside the worker, once.
    std::string Take_Link_Error();
    // Records every byte of the link in `trace` (nullptr: none); set before Start.
    void Set_Trace(Wire_Trace* trace) { Adapter.Set_Trace(trace); }
    // Asked from the window thread: the running request ends as failed once the block in hand
    // is done, and so does every later one; a bit-rate scan ends after the rate in hand.
    void Request_Stop() { Stopping = true; }
    bool Stop_Requested() const { return Stopping; }
    // The blocks tried again since the last call, one text each ("... at 0x008040: attempt 1 of
    // 10 failed"), for a caller that shows them; safe to call while a request runs.
    std::vector<std::string> Take_Retries();

    // --- the boot loader, in the calling thread while no request runs ---
    int SearchDevice(int index);
    void GoToApplication();

    // --- fields ---
    std::string DeviceName;
    std::atomic<int> Opened{0};
    int BufLen = 0;
    std::atomic<int> Request{Idle};
    bool ErrorFlag = false;
    bool Failed = false;        // the request ended without doing its job
    std::string FailReason;     // what failed, for the user
    std::atomic<std::uint32_t> CurAddr{0}, StartAddr{0}, EndAddr{0};
    std::string FileName;
    int BlockCount = 0;
    std::uint8_t BlockData[128] = {};
    int ReplyCount = 0;
    std::uint8_t WriteBuf[4096] = {};
    int WriteCmdKind = 0;
    std::uint8_t Header[Header_Size] = {};
    std::uint32_t ImageStart = 0, ImageEnd = 0, ImageSum = 0;
    int SearchIndex = 0;
    int SearchResult = -1;
    // The bit-rate index the running search is trying, for a window to show; 0 when none runs.
    std::atomic<int> SearchTrying{0};

    // The session the requests run on; its CmdText is the last message sent.
    const Boot_Session& Session() const { return Boot; }

    // One pass of the worker: serves one block of the running request. Public so that
    // tests can step a request without the thread.
    void Serve_One_Pass();

private:
    void Run();
    void End_Request();
    void Fail_Request(const std::string& reason);
    void Begin_Request(int state);
    bool Block_Failed(const char* what);
    bool Take_Block(std::uint32_t address, int length, const char* what);
    void Serve_Write_From_File();
    void Serve_Read_To_File();
    void Serve_Read_Header();
    void Serve_Write_Buffer();
    void Serve_Search();
    void Close_File();

    Adapter_Link Adapter;
    Boot_Session Boot{Adapter};
    std::FILE* File = nullptr;
    int Attempts = 0;
    BlockReads Reads = BlockReads::Once;
    bool Have_Earlier = false;  // Earlier holds the last read of the block in hand
    std::uint8_t Earlier[Block_Size] = {};
    std::string Link_Error_Text;
    std::atomic<bool> Stopping{false};
    std::mutex Retry_Lock;
    std::vector<std::string> Retries;  // guarded by Retry_Lock

    std::thread Worker;
    std::mutex State_Lock;
    std::condition_variable State_Changed;
    bool Open_Tried = false;
    std::string Open_Error;  // guarded by State_Lock
    bool Stop = false;
};
