/*
 * Drives one run against a device through the TUSB_CAN worker and reports every change to the
 * host. Go checks the files, then Reach_Device opens the port and finds the device's bit rate,
 * then Steps runs, and Done decides success. Each request follows the same pattern: start it on
 * Worker, then Wait, which paints progress until the worker is idle and turns a dropped link into
 * an error on whichever line was mid-transfer. R gathers the result, Wrote records whether any
 * block has gone out, and Link_Gone records a lost link; Failure keeps only the first exit code
 * set.
 */
#include "Device_Run.h"

#include "Read_Back.h"
#include "Temporary_File.h"

#include <utility>

namespace {
// Opening a port takes milliseconds; a port that has not opened after 5 s is not going to.
constexpr int Open_Timeout_Ms = 5000;
}

// Texts passed to Note, which shows them and keeps them in R.Notes; each says what state the
// device is left in.
const char* const Note_Nothing_Sent = "Nothing was sent to the device.";
const char* const Note_Firmware_Unfinished =
    "The firmware was not written and verified completely: the device stays in its boot loader and its "
    "application is not started. Run the update again to finish it.";
const char* const Note_Project_Unfinished =
    "The project images were not written and verified completely: the device stays in its boot loader and its "
    "application is not started. Run the update again to finish it.";
const char* const Note_Link_Lost =
    "The link to the adapter failed during a transfer: the device stays in its boot loader and its application "
    "is not started. Run the update again to finish it.";
const char* const Note_Link_Lost_Reading =
    "The link to the adapter failed while the device was read: it stays in its boot loader and its application "
    "is not started.";
const char* const Note_Stopped_Searching = "Stopped during the device search: nothing was written to the device.";
const char* const Note_Stopped_Nothing_Written =
    "Stopped: nothing was written to the device, and its application was started again.";

// Wait_Idle returns false each time the progress period passes, so progress is painted once per
// period and once more after idle, so the last percentage shows even when the request ends within
// the first period.
void Run_Host::Wait_Request(TUSB_CAN& worker)
{
    const auto paint = [&] {
        const Progress_Snapshot p = worker.Progress();
        Progress(Progress_Percent(p.Current, p.Start, p.End));
    };
    while (!worker.Wait_Idle(Progress_Period_Ms())) paint();
    paint();
}

// The worker's result is read only after Wait_Request has seen it idle.
Request_Result Finish_Request(Run_Host& host, TUSB_CAN& worker)
{
    host.Wait_Request(worker);
    return worker.Result();
}

Device_Run::Device_Run(std::string port, int index, TUSB_CAN& worker, Auto_Run_Host& host)
    : Worker(worker), Host(host), Port(std::move(port)), Index(index)
{
}

// When the files fail their check the device is never opened. Done still runs after a failed
// Reach_Device, and Run_Ended is reached on every path, including an exception.
Auto_Run_Result Device_Run::Go()
{
    try {
        Begin_Lines();
        Show();
        if (!Files_Pass()) Note(Note_Nothing_Sent);
        else if (Reach_Device()) Steps();
        Done();
    } catch (const std::exception& e) {
        // Nothing the run expects (a full disk, a file system that fails): it ends the run there.
        Failure(Exit_Code::Step_Failed);
        R.Error = e.what();
        R.Success = false;
    }
    Host.Run_Ended(R);
    return R;
}

void Device_Run::Want(Auto_Line line, bool wanted)
{
    (line == Auto_Line::Firmware ? Wants_Firmware : Wants_Project) = wanted;
    // A line marked Not_Used is skipped by Done, so only wanted lines decide success.
    Step(line).Status = wanted ? Step_Status::Waiting : Step_Status::Not_Used;
}

bool Device_Run::Reach_Device()
{
    Worker.Start(Port);
    const Open_Outcome open = Worker.Wait_Opened(Open_Timeout_Ms);
    // A port that did not open counts as a lost link, so Done also fails the run.
    if (!open.Opened) {
        Link_Gone = true;
        Failure(Exit_Code::Link_Failed);
        R.Error = open.Error;
        return false;
    }
    // A scan tries first the rates that the log and the image name, then the rest in its order.
    std::vector<Rate_Candidate> candidates;
    // Candidates exist only for Search_Index; with any other index, or with no candidates
    // returned, the worker searches at that index instead of scanning an ordered list of rates.
    if (Index == Search_Index) candidates = Search_Candidates(Scan_Order(), Last_Found, Image_Rate);
    std::vector<int> order;
    for (const Rate_Candidate& c : candidates) order.push_back(c.Index);
    const Start_Result start = candidates.empty() ? Worker.StartSearch(Index) : Worker.StartScan(order);
    // A request that cannot start is not an outcome the run handles; Go catches it and ends with
    // Step_Failed.
    if (!start.Started()) throw std::runtime_error(start.Reason);
    const Request_Result found = Wait();
    // A lost link is also not Ok, so it is tested first; Wait has already recorded it.
    if (Lost()) return false;
    if (!found.Ok()) {  // stopped
        R.Stopped = true;
        Failure(Exit_Code::Stopped);
        Note(Note_Stopped_Searching);
        return false;
    }
    // A Found_Index of zero or less means no device answered at any rate tried.
    if (found.Found_Index <= 0) {
        Failure(Exit_Code::No_Device);
        R.Init = Init_Status::Device_Not_Found;
        Show();
        return false;
    }
    R.Bit_Rate_Index = found.Found_Index;
    // The source comes from the matching candidate; after a plain search there are no candidates
    // and Bit_Rate_Source keeps its previous value.
    for (const Rate_Candidate& c : candidates)
        if (c.Index == found.Found_Index) R.Bit_Rate_Source = c.Source;
    Host.Device_Found(R.Bit_Rate_Index, R.Bit_Rate_Source);
    R.Init = Init_Status::OK;
    Show();
    Host.Pause(Found_Pause_Ms);
    return true;
}

Request_Result Device_Run::Wait()
{
    Request_Result result = Finish_Request(Host, Worker);
    if (result.Status == Request_Status::Link_Lost) Link_Lost_Here(result.Reason);
    return result;
}

// The line of the transfer that a dropped link cut short shows it; the run ends there.
void Device_Run::Link_Lost_Here(const std::string& reason)
{
    // Only lines in Writing, Reading or Comparing are marked Error, and the note is added only
    // when at least one such line exists; the run fails either way through Link_Gone.
    bool broken = false;
    for (Auto_Line line : {Auto_Line::Firmware, Auto_Line::Project}) {
        const Step_Status status = Step(line).Status;
        if (status != Step_Status::Writing && status != Step_Status::Reading && status != Step_Status::Comparing)
            continue;
        Fail(line, Step_Status::Error, reason, Exit_Code::Link_Failed);
        broken = true;
    }
    if (broken) Note(Link_Lost_Note());
    Link_Gone = true;
    Failure(Exit_Code::Link_Failed);
    R.Error = reason;
}

bool Device_Run::Failed(Auto_Line line, const Request_Result& result)
{
    // Any result that is not Ok returns true. After a lost link Wait has already reported, so the
    // line is not failed a second time; otherwise a pending stop is recorded first, and because
    // Failure keeps the first code, Stopped wins over the line's error code.
    if (result.Ok()) return false;
    if (Lost()) return true;
    Stop_Here();
    Fail(line, Step_Status::Error, result.Reason);
    return true;
}

bool Device_Run::Stop_Here()
{
    // The host passes its stop on to the worker first, then the worker says whether a stop is
    // pending.
    Host.Pass_On_Stop();
    if (!Worker.Stop_Requested()) return false;
    R.Stopped = true;
    Failure(Exit_Code::Stopped);
    return true;
}

bool Device_Run::Write_File(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t& size)
{
    // A stop that came before the first block of the run went out leaves the device as it was:
    // the line goes back to "Waiting..." (if it was compared) and ends "Not Started".
    const auto not_started = [&] {
        if (Step(line).Status != Step_Status::Waiting) Set(line, Step_Status::Waiting);
        return false;
    };
    // size is set only once the write has started.
    if (!Wrote && Stop_Here()) return not_started();
    const Start_Result start = Worker.StartFileWrite(kind, path);
    if (!start.Started()) {
        Fail(line, Step_Status::Error, start.Reason.empty() ? "Cannot open the file " + path : start.Reason);
        return false;
    }
    size = start.Size;
    Set(line, Step_Status::Writing);
    const Request_Result result = Wait();
    // Only what went out counts as written: a stop may reach the worker before its first block.
    Wrote = Wrote || result.Write_Sent;
    if (!Wrote && result.Status == Request_Status::Stopped) {
        Stop_Here();
        return not_started();
    }
    return !Failed(line, result);
}

void Device_Run::Scan_Hints(std::optional<std::uint32_t> last_found, std::optional<std::uint32_t> image_rate)
{
    Last_Found = last_found;
    Image_Rate = image_rate;
}

Compare_Outcome Device_Run::Compare_Before(Auto_Line line, const std::string& path, ImageKind kind)
{
    // As before a write: a stop that came before anything was written leaves the device as it was.
    if (!Wrote && Stop_Here()) return Compare_Outcome::Stopped;
    // The status from before the comparison is kept so a stop can put it back.
    const Step_Status before = Step(line).Status;
    if (before != Step_Status::Comparing) Set(line, Step_Status::Comparing);
    const Compare_Before_Write_Result c = Compare_Before_Write(Worker, [&] { return Wait(); }, kind, path);
    if (c.Outcome == Compare_Outcome::Link_Lost) return c.Outcome;
    if (c.Outcome == Compare_Outcome::Stopped) {
        // Nothing of this image was written: its line says what it said before the comparison.
        Stop_Here();
        Set(line, before);
        return c.Outcome;
    }
    // Only comparisons that finished are recorded and reported.
    R.Compared.push_back(c.Comparison);
    Host.Image_Compared(line, c.Comparison);
    return c.Outcome;
}

bool Device_Run::Write_Record(Auto_Line line)
{
    if (const Start_Result s = Worker.StartBufferWrite(BufferKind::FirmwareRecord); !s.Started())
        throw std::runtime_error(s.Reason);
    return !Failed(line, Wait());
}

bool Device_Run::Read_Area(Auto_Line line, ImageKind kind, std::uint32_t size, const std::string& path,
                           BlockReads reads, const char* what)
{
    if (!Worker.StartFileRead(kind, path, size, reads).Started()) {
        Fail(line, Step_Status::Error, std::string("Cannot create the ") + what + " " + path);
        return false;
    }
    Set(line, Step_Status::Reading);
    return !Failed(line, Wait());
}

bool Device_Run::Compare_Area(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size,
                              const std::string& copy_prefix, const char* what)
{
    // The read goes to a temporary copy; when it cannot be created, the reason comes from the
    // Temporary_File.
    Temporary_File copy(copy_prefix, ".b79");
    if (copy.Path().empty()) {
        Fail(line, Step_Status::Error, copy.Error());
        return false;
    }
    if (!Read_Area(line, kind, size, copy.Path(), BlockReads::Once, what)) return false;
    // The copy, read once, is checked against the file; Check_Read_Back may issue further reads
    // through Waiter, and a failure or unsettled result ends the line before any comparison is
    // judged.
    const Read_Back_Result back = Check_Read_Back(Worker, Waiter(), kind, path, copy.Path());
    if (back.Failure) {
        Failed(line, *back.Failure);
        return false;
    }
    if (back.Unsettled) {
        Fail(line, Step_Status::Error, path + ": " + Unsettled_Text(*back.Unsettled));
        return false;
    }
    const Compare_Result& c = back.Compare;
    if (c.Equal) return true;
    // Note_Mismatch stores the difference on the step and picks the exit code that Fail records.
    const Exit_Code code = Note_Mismatch(Step(line), c, path, kind);
    Fail(line, Step_Status::Error_After_Read, path + ": " + Describe_Mismatch(c), code);
    return false;
}

std::optional<Record_Bytes> Device_Run::Read_Record(Auto_Line line, BlockReads reads)
{
    if (const Start_Result s = Worker.StartRecordRead(reads); !s.Started()) throw std::runtime_error(s.Reason);
    const Request_Result result = Wait();
    if (Failed(line, result)) return std::nullopt;
    Record_Bytes record{};
    // At most the record's size is copied; a shorter reply leaves the remaining bytes zero.
    std::copy_n(result.Bytes.begin(), std::min(result.Bytes.size(), record.size()), record.begin());
    return record;
}

std::optional<bool> Device_Run::Recheck_Record(Auto_Line line, const Record_Bytes& expected, Record_Bytes& device)
{
    // Returns true when the fresh reads prove equality and false when they confirm a difference,
    // with device overwritten by the freshly read bytes; on failure or unsettled reads the line is
    // failed and nothing is returned.
    const Recheck_Result r = Recheck_Difference(expected, [this] {
        if (const Start_Result s = Worker.StartRecordRead(); !s.Started()) throw std::runtime_error(s.Reason);
        return Wait();
    });
    switch (r.Verdict) {
    case Recheck::Equal: return true;
    case Recheck::Differs:
        std::copy_n(r.Bytes.begin(), std::min(r.Bytes.size(), device.size()), device.begin());
        return false;
    case Recheck::Failed: Failed(line, r.Failure); break;
    case Recheck::Unsettled:
        Fail(line, Step_Status::Error, "The device's firmware record read differently at each of " +
                                           std::to_string(Max_Fresh_Reads) + " fresh reads: it is neither proven "
                                           "equal to the file's nor different");
        break;
    }
    return std::nullopt;
}

void Device_Run::Start_Application()
{
    // The result of starting the application is not checked beyond the request starting; a lost
    // link is still recorded by Wait.
    Host.Pause(Start_Pause_Ms);
    if (const Start_Result s = Worker.StartGoToApplication(); !s.Started()) throw std::runtime_error(s.Reason);
    (void)Wait();
}

void Device_Run::Note(const std::string& text)
{
    R.Notes.push_back(text);
    Host.Show_Note(text);
}

void Device_Run::Set(Auto_Line line, Step_Status status)
{
    Step(line).Status = status;
    Show();
}

void Device_Run::Fail(Auto_Line line, Step_Status status, const std::string& reason, Exit_Code code)
{
    // The exit code is set before the host hears of the failure; the status is then shown through
    // Set.
    Failure(code);
    Step(line).Reason = reason;
    Host.Step_Failed(line, reason);
    Set(line, status);
}

void Device_Run::Failure(Exit_Code code)
{
    // Only the first code stands: a stop followed by a step error leaves Outcome at Stopped.
    if (R.Outcome == Exit_Code::OK) R.Outcome = code;
}

Exit_Code Device_Run::Note_Mismatch(Step_Result& step, const Compare_Result& c, const std::string& path, ImageKind kind)
{
    step.Mismatch = c;
    step.Mismatch_File = path;
    step.Mismatch_Area = Area_Of(kind).Name;
    // Difference only when the comparison could open the file; otherwise the mismatch counts as a
    // failed step.
    return c.Opened ? Exit_Code::Difference : Exit_Code::Step_Failed;
}

void Device_Run::Done()
{
    // A run succeeds only with the link intact, the device found, and every wanted line finished
    // by Step_Done; anything else sets Step_Failed unless an earlier code was already set.
    R.Success = !Link_Gone && R.Init == Init_Status::OK && (!Wants_Firmware || Step_Done(R.Firmware.Status)) &&
                (!Wants_Project || Step_Done(R.Project.Status));
    if (!R.Success) Failure(Exit_Code::Step_Failed);
}
