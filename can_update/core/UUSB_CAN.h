#pragma once
// TUSB_CAN: the worker thread that owns the CAN port and serves one request at a time. The
// window thread (or batch mode) hands a request over with a start operation, waits until the
// worker is idle again and takes the request's result; while it runs, it may look at the
// progress. Nothing of the worker's state is reachable from outside otherwise.
// Layers below: Boot_Session (the device's messages in frames) on a Can_Port (the text adapter
// on a serial link, or any other CAN interface).
#include "Boot_Session.h"
#include "Byte_Layout.h"
#include "Can_Port.h"
#include "Image_Checks.h"
#include "Image_Match.h"
#include "Pacer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

enum RequestState : int {
    Idle = 0,
    ReadToFile = 5,
    WriteFromFile = 6,
    CompareArea = 7,        // an area read and compared with what a write would leave there
    ReadHeader = 10,        // a short read: the project header, the firmware record, one block
    WriteBuffer = 11,
    SearchBus = 20,         // the device search
    StartApplication = 21,  // the device sent back to its application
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
constexpr int Header_Size = static_cast<int>(Project_Header_Bytes);
constexpr int Record_Size = static_cast<int>(Firmware_Record_Bytes);
// A block not acknowledged or not read after this many attempts ends its request as failed.
constexpr int Max_Block_Attempts = 10;
// A block read that failed is asked for again after this pause; what was left of its answer has
// been let pass and purged by then.
constexpr int Read_Retry_Pause_Ms = 10;

std::uint32_t Area_Start(ImageKind kind);

// How the worker's open of the port ended.
struct Open_Outcome {
    bool Opened = false;
    std::string Error;  // why not, naming the device; empty when opened
};

// What a start operation did: started the request, or why not.
enum class Start_Status { Started, Busy, Refused };
struct [[nodiscard]] Start_Result {
    Start_Status Status = Start_Status::Started;
    std::string Reason;      // why it was refused (a file that cannot be sent or written)
    std::uint32_t Size = 0;  // a file write: the file's size
    bool Started() const { return Status == Start_Status::Started; }
};

// How a request ended, and what it gave.
enum class Request_Status {
    Done,
    Failed,     // the device did not answer or refused, a file could not be read or written
    Stopped,    // a stop was asked for (Request_Stop)
    Link_Lost,  // the port or the adapter failed: the run cannot go on
};
struct [[nodiscard]] Request_Result {
    Request_Status Status = Request_Status::Done;
    std::string Reason;               // what failed, for the user
    int Blocks = 0;                   // blocks done
    int Found_Index = -1;             // a search: the bit-rate index at which the boot loader answered
    std::vector<std::uint8_t> Bytes;  // a short read (header, record, block): the bytes read
    // A write: at least one of its messages went out, so the device may hold part of it. A write
    // stopped before its first block leaves the device as it was.
    bool Write_Sent = false;
    Firmware_Record Record;           // a file write: its area start, end and byte sum
    std::optional<Match_Figures> Match;  // a comparison that ran to its end: what it found
    bool Ok() const { return Status == Request_Status::Done; }
};

// Where the running request is: its first address, the next block's, and its end. The three
// are taken together, so they always belong to the same request.
struct Progress_Snapshot {
    std::uint32_t Start = 0, Current = 0, End = 0;
    bool File_Transfer = false;  // a file is being written or read (not a header, record or search)
};

class TUSB_CAN {
public:
    TUSB_CAN(std::unique_ptr<Can_Port> port, Pacer& pacer);
    ~TUSB_CAN();
    TUSB_CAN(const TUSB_CAN&) = delete;
    TUSB_CAN& operator=(const TUSB_CAN&) = delete;

    // Starts the worker, which opens the port the user named; Wait_Opened gives the outcome once
    // the open was tried, or a failure after timeout_ms.
    void Start(const std::string& port_name);
    Open_Outcome Wait_Opened(int timeout_ms);
    bool Opened() const { return Port_Opened; }
    // What was opened, as the user is shown it ("/dev/ttyUSB0").
    const std::string& DeviceName() const { return Device_Name; }
    // Tells the worker to end and waits for it; then the port can be closed.
    void Terminate();
    void ClosePort();

    // --- start operations: Busy while a request runs, nothing changed ---
    Start_Result StartFileWrite(ImageKind kind, const std::string& path);
    Start_Result StartFileRead(ImageKind kind, const std::string& path, std::uint32_t size,
                               BlockReads reads = BlockReads::Once);
    // The project header has nothing else to prove it: it is read twice.
    Start_Result StartHeaderRead();
    // The 12-byte firmware record; Twice when nothing else proves it (a read that takes the
    // firmware's length from it).
    Start_Result StartRecordRead(BlockReads reads = BlockReads::Once);
    // One block of the area of `kind` at `offset` (a multiple of the block size), read once: a
    // block of a read-back read again.
    Start_Result StartBlockRead(ImageKind kind, std::uint32_t offset);
    // Reads the area of `kind` from `offset` block by block and compares it with `expected`
    // (whole blocks), up to the first difference; Match of the result says what it found.
    Start_Result StartAreaCompare(ImageKind kind, std::uint32_t offset, std::vector<std::uint8_t> expected,
                                  BlockReads reads);
    // The project header given, or the firmware record of the last file write.
    Start_Result StartBufferWrite(BufferKind kind, const Header_Bytes& header = {});
    // The device search at the bit rate of `index` (0: a scan of Scan_Order), or a scan of the
    // rates of `order`.
    Start_Result StartSearch(int index);
    Start_Result StartScan(std::vector<int> order);
    Start_Result StartGoToApplication();

    // Waits until the worker is idle; false when timeout_ms ran out first.
    bool Wait_Idle(int timeout_ms);
    bool Is_Idle() const { return Request.load() == Idle; }
    // How the last request ended; meaningful once the worker is idle again.
    Request_Result Result() const;
    Progress_Snapshot Progress() const;
    // The bit-rate index the running search is trying, for a window to show; 0 when none runs.
    int Search_Trying() const { return Trying.load(); }

    // Asked from any thread: the running request ends once the block in hand is done, and so
    // does every later one; a bit-rate scan ends after the rate in hand.
    void Request_Stop() { Stopping = true; }
    bool Stop_Requested() const { return Stopping; }
    // The blocks tried again since the last call, one text each ("... at 0x008040: attempt 1 of
    // 10 failed"), for a caller that shows them; safe to call while a request runs.
    std::vector<std::string> Take_Retries();
    // Shows whatever crosses the port to `trace` (nullptr: nobody); set before Start.
    void Set_Trace(Port_Trace* trace) { Port->Set_Trace(trace); }

    // One pass of the worker: serves one block of the running request. Public so that tests can
    // step a request without the thread, on a port they opened.
    void Serve_One_Pass();

private:
    void Run(const std::string& port_name);
    void Begin(int state, Progress_Snapshot progress);
    void End_Request();
    void Fail_Request(Request_Status status, const std::string& reason);
    void Set_Current(std::uint32_t address);
    bool Block_Failed(const char* what);
    bool Take_Block(std::uint32_t address, int length, const char* what);
    void Serve_Write_From_File();
    void Serve_Read_To_File();
    void Serve_Compare_Area();
    void Serve_Read_Header();
    void Serve_Write_Buffer();
    void Serve_Search();
    void Serve_Start_Application();
    void Close_File();

    std::unique_ptr<Can_Port> Port;
    Pacer& Pace;
    Boot_Session Boot;
    std::string Device_Name;
    std::atomic<bool> Port_Opened{false};
    std::atomic<int> Request{Idle};
    std::atomic<bool> Stopping{false};
    std::atomic<int> Trying{0};

    // Guarded by State_Lock: the progress, the result, the outcome of the open.
    mutable std::mutex State_Lock;
    std::condition_variable State_Changed;
    Progress_Snapshot Where;
    Request_Result Last;
    bool Open_Tried = false;
    std::string Open_Error;
    bool Stop_Thread = false;
    std::mutex Retry_Lock;
    std::vector<std::string> Retries;  // guarded by Retry_Lock

    std::thread Worker;

    // The worker's own while a request runs; set up by a start operation while it is idle.
    std::uint32_t Cur_Addr = 0, End_Addr = 0;
    std::FILE* File = nullptr;
    std::string File_Name;
    const char* Short_Read = "";  // what a short read reads, for its error
    BlockReads Reads = BlockReads::Once;
    BufferKind Buffer = BufferKind::ProjectHeader;
    int Buffer_Length = 0;
    std::uint8_t Write_Buffer[Block_Size] = {};
    std::uint8_t Block_Data[Block_Size] = {};
    bool Resend = false;  // the last attempt at the block in hand failed: it goes again as it is
    int Attempts = 0;
    bool Have_Earlier = false;  // Earlier holds the last read of the block in hand
    std::uint8_t Earlier[Block_Size] = {};
    Firmware_Record Image;      // the last file write's area start, end and byte sum
    std::optional<Area_Match> Match;  // the comparison in hand
    std::uint32_t Compare_Start = 0;  // the address its expected bytes begin at
    std::vector<int> Search_Order;  // a scan in this order; empty: the search of Search_For
    int Search_For = 0;
    Request_Result Running;     // the result of the request in hand, as it grows
};
