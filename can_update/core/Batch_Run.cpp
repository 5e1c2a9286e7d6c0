#include "Batch_Run.h"

#include "Auto_Run.h"
#include "Device_Read_Run.h"
#include "Json_Text.h"
#include "Path_Text.h"
#include "Ports.h"
#include "Progress_Painter.h"
#include "SerialLink.h"
#include "Text_Adapter.h"
#include "Step_Codes.h"
#include "Update_Args.h"
#include "Wire_Trace.h"

#include <chrono>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <tuple>

namespace {
constexpr int Batch_Progress_Ms = 100;

const std::string Usage =
    "usage: CAN_20958_Update --batch PORT CAN_INDEX FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FOLDER/\n"
    "       CAN_20958_Update --verify PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-\n"
    "       CAN_20958_Update --read PORT CAN_INDEX OUT_FOLDER/\n"
    "  PORT           " + std::string(Port_Name_Help) + "\n"
    "  CAN_INDEX      0 searches the bit rate; 1..11 = 5000 .. 1000000 bit/s\n"
    "  FW FR PW PR    write firmware, read it back, write the project images, read them back\n";

const char* Line_Name(Auto_Line line) { return line == Auto_Line::Firmware ? "FIRMWARE" : "PROJECT"; }
const char* Json_Name(Auto_Line line) { return line == Auto_Line::Firmware ? "firmware" : "project"; }

// Paints a run: status lines for a person, and JSON events when asked for.
class Batch_Host : public Auto_Run_Host {
public:
    Batch_Host(std::ostream& human, std::ostream* json, Pacer& pacer, const std::function<std::string()>& stop,
               Batch_Output output, bool terminal)
        : Human(human), Json(json), Clock(pacer), Stop(stop), Output(output), Terminal(terminal), Painter(human)
    {
    }

    // The worker that a stop request is handed to; nullptr once it is gone.
    void Watch(TUSB_CAN* worker) { Worker = worker; }
    // The stop request handed to the worker ("SIGINT"), empty while none was.
    const std::string& Stopped_By() const { return Stop_Name; }

    void Show_Status(Init_Status init, Step_Status firmware, Step_Status project) override
    {
        if (init != Last_Init) {
            Last_Init = init;
            Json_Object e;
            e.Text("event", "status").Text("step", "init").Text("status", Auto_Status_Text(init)).Text("code", Step_Code(init));
            if (init == Init_Status::OK && Found_Index > 0)
                e.Number("bit_rate", Adapter_Rate_Of(Found_Index)).Text("bit_rate_source", Rate_Source_Name(Found_Source));
            if (Output != Batch_Output::Quiet) Say("INIT : " + Init_Text(Auto_Status_Text(init)));
            Event(e);
        }
        Show_Step(Auto_Line::Firmware, firmware, Last_Firmware);
        Show_Step(Auto_Line::Project, project, Last_Project);
    }

    // Every ten percent that a transfer has passed, also when one look at it passed two; the
    // short reads and writes between the transfers (the firmware record) show none. A terminal
    // gets the redrawn line instead.
    void Progress(int percent) override
    {
        if (!Moving) return;
        for (int decade = Printed + 10; decade <= percent; decade += 10) {
            Printed = decade;
            if (Output != Batch_Output::Quiet && !Terminal) Say("PROGRESS : " + std::to_string(decade) + "%");
            Event(Json_Object().Text("event", "progress").Text("step", Json_Name(*Moving)).Number("percent", decade));
        }
    }

    void Pause(int ms) override
    {
        Clock.Sleep(ms);
        Pass_On_Stop();
    }

    void Wait_Request(TUSB_CAN& worker) override
    {
        Pass_On_Stop();
        while (!worker.Wait_Idle(Progress_Period_Ms())) {
            Pass_On_Stop();
            Look_At(worker);
        }
        Look_At(worker);
    }
    // Checked more often than the window's timer, so that each ten percent is printed.
    int Progress_Period_Ms() const override { return Batch_Progress_Ms; }

    void Step_Failed(Auto_Line line, const std::string& reason) override
    {
        Say(std::string(Line_Name(line)) + " : " + reason);
        Event(Json_Object().Text("event", "error").Text("step", Json_Name(line)).Text("reason", reason));
    }

    // A quiet run says its notes with its result, at the end.
    void Show_Note(const std::string& text) override
    {
        if (Output != Batch_Output::Quiet) Say("NOTE : " + text);
        Event(Json_Object().Text("event", "note").Text("text", text));
    }

    void Device_Found(int index, Rate_Source source) override
    {
        Found_Index = index;
        Found_Source = source;
    }

    // What the comparison before a write found: skipped, or why the image is written.
    void Image_Compared(Auto_Line line, const Image_Comparison& c) override
    {
        if (Output != Batch_Output::Quiet) Say((c.Skipped ? "SKIPPED : " : "COMPARE : ") + Comparison_Text(c));
        Json_Object e;
        e.Text("event", "compare").Text("step", Json_Name(line)).Raw("comparison", Comparison_Json(c));
        Event(e);
    }
    // Ends the progress line, so that what follows (on this stream or another that shares the
    // terminal) starts a line of its own.
    void End_Progress() { Painter.End(); }

    // The lines as the run left them: one still waiting never started and says so (in the
    // events too). A quiet run prints all three here, and its notes.
    void Finish(const Auto_Run_Result& r)
    {
        End_Progress();
        const bool quiet = Output == Batch_Output::Quiet;
        if (Last_Init && Final_Step_Text(r.Init) != Auto_Status_Text(*Last_Init)) {
            Event(Json_Object().Text("event", "status").Text("step", "init").Text("status", Final_Step_Text(r.Init))
                      .Text("code", Final_Step_Code(r.Init)));
            if (!quiet) Say("INIT : " + Final_Step_Text(r.Init));
        }
        for (auto [line, status, last] : {std::tuple{Auto_Line::Firmware, r.Firmware.Status, Last_Firmware},
                                          std::tuple{Auto_Line::Project, r.Project.Status, Last_Project}}) {
            if (!last || Final_Step_Text(line, status) == Auto_Status_Text(line, *last)) continue;
            Event(Json_Object().Text("event", "status").Text("step", Json_Name(line))
                      .Text("status", Final_Step_Text(line, status)).Text("code", Final_Step_Code(status)));
            if (!quiet) Say(std::string(Line_Name(line)) + " : " + Final_Step_Text(line, status));
        }
        if (!quiet) return;
        Say("INIT : " + Init_Text(Final_Step_Text(r.Init)));
        Say(std::string("FIRMWARE : ") + Final_Step_Text(Auto_Line::Firmware, r.Firmware.Status));
        Say(std::string("PROJECT : ") + Final_Step_Text(Auto_Line::Project, r.Project.Status));
        for (const std::string& note : r.Notes) Say("NOTE : " + note);
    }

private:
    // "OK (250000 bit/s)" once the device answered; a rate that a scan found says where it came
    // from: "OK (250000 bit/s, from the log)".
    std::string Init_Text(const std::string& text) const
    {
        if (Last_Init != Init_Status::OK || Found_Index <= 0) return text;
        const std::string from = Rate_Source_Phrase(Found_Source);
        return text + " (" + std::to_string(Adapter_Rate_Of(Found_Index)) + " bit/s" + (from.empty() ? "" : ", " + from) +
               ")";
    }

    // A line of the human text; a transfer's progress line ends before it.
    void Say(const std::string& line)
    {
        Painter.End();
        Human << line << std::endl;
    }

    // A line said while a transfer runs: above its progress line, which goes on below it.
    void Say_During(const std::string& line)
    {
        if (Painter.Painting()) Painter.Above(line);
        else Human << line << std::endl;
    }

    void Look_At(TUSB_CAN& worker)
    {
        if (Output == Batch_Output::Verbose) {
            Show_Search(worker);
            for (const std::string& retry : worker.Take_Retries()) {
                Say_During("RETRY : " + retry);
                Json_Object e;
                e.Text("event", "retry");
                if (Moving) e.Text("step", Json_Name(*Moving));
                Event(e.Text("text", retry));
            }
        }
        const Progress_Snapshot p = worker.Progress();
        // The short reads of a comparison (the firmware record, a checksum's block) show no progress.
        if (Moving_Status != Step_Status::Comparing || p.File_Transfer) Progress(Progress_Percent(p.Current, p.Start, p.End));
        Paint(p);
    }

    void Show_Search(TUSB_CAN& worker)
    {
        const int trying = worker.Search_Trying();
        if (trying <= 0 || trying == Shown_Trying) return;
        Shown_Trying = trying;
        Say_During("SEARCH : trying " + std::to_string(Adapter_Rate_Of(trying)) + " bit/s");
        Event(Json_Object().Text("event", "search").Number("bit_rate", Adapter_Rate_Of(trying)));
    }

    // The progress line of a file's transfer, on a terminal; the short writes and reads of the
    // firmware record and the header between them keep the line of the file before.
    void Paint(const Progress_Snapshot& p)
    {
        if (!Terminal || Output == Batch_Output::Quiet || !Moving) return;
        const std::uint32_t start = p.Start, end = p.End;
        const std::uint64_t done = p.Current - start;
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
        if (p.File_Transfer) {
            if (!Painter.Painting() || start != Painted_Start) {
                Painted_Start = start;
                Painter.Begin(Transfer_Name(start), end - start, done, now);
                return;
            }
        }
        if (Painter.Painting() && start == Painted_Start) Painter.Update(done, now);
    }

    // "FIRMWARE write", "PROJECT read bank_Polls.bin", "FIRMWARE compare"
    std::string Transfer_Name(std::uint32_t start) const
    {
        std::string name = std::string(Line_Name(*Moving)) + (Moving_Status == Step_Status::Writing   ? " write"
                                                              : Moving_Status == Step_Status::Comparing ? " compare"
                                                                                                        : " read");
        if (start == Parameter_Area) name += " bank_PG.bin";
        if (start == Request_Area) name += " bank_Polls.bin";
        return name;
    }

    // A stop request reaches the worker, which ends the request in hand after its block.
    void Pass_On_Stop() override
    {
        if (!Worker || !Stop || !Stop_Name.empty()) return;
        Stop_Name = Stop();
        if (Stop_Name.empty()) return;
        Worker->Request_Stop();
        Say_During("STOPPING : " + Stop_Name +
                   ": the run stops after the block in hand (a second signal ends the tool at once).");
        Event(Json_Object().Text("event", "stopping").Text("signal", Stop_Name));
    }

    void Show_Step(Auto_Line line, Step_Status status, std::optional<Step_Status>& last)
    {
        if (status == last) return;
        last = status;
        const std::string text = Auto_Status_Text(line, status);
        if (Output != Batch_Output::Quiet) Say(std::string(Line_Name(line)) + " : " + text);
        Event(Json_Object().Text("event", "status").Text("step", Json_Name(line)).Text("status", text).Text("code", Step_Code(status)));
        // Each transfer counts its progress from zero.
        if (status == Step_Status::Writing || status == Step_Status::Reading || status == Step_Status::Comparing) {
            Printed = 0;
            Moving = line;
            Moving_Status = status;
        } else if (Moving == line) {
            Moving.reset();
        }
    }

    void Event(const Json_Object& e)
    {
        if (Json) *Json << e.Str() << std::endl;
    }

    std::ostream& Human;
    std::ostream* Json;
    Pacer& Clock;
    const std::function<std::string()>& Stop;
    const Batch_Output Output;
    const bool Terminal;
    Progress_Painter Painter;
    TUSB_CAN* Worker = nullptr;
    std::string Stop_Name;
    std::optional<Init_Status> Last_Init;
    std::optional<Step_Status> Last_Firmware, Last_Project;
    int Printed = 0;
    std::optional<Auto_Line> Moving;  // the line whose transfer runs
    Step_Status Moving_Status = Step_Status::Writing;
    std::uint32_t Painted_Start = 0;  // where the painted transfer began in the device
    int Shown_Trying = 0;             // the bit-rate index of the search last said
    int Found_Index = -1;
    Rate_Source Found_Source = Rate_Source::Given;
};

// One run's arguments, understood: what it does, and the files it takes or gives.
struct Run_Plan {
    std::string Port;
    const char* Mode = "batch";
    const char* Operation = "update";
    std::vector<Logged_File> Inputs;
    std::function<Auto_Run_Result(TUSB_CAN&, Auto_Run_Host&)> Go;
};

std::vector<Logged_File> Project_Files(const std::string& folder_arg)
{
    const std::string dir = Project_Folder(folder_arg);
    return {{"bank_PG.bin", dir + "bank_PG.bin"}, {"bank_Polls.bin", dir + "bank_Polls.bin"}};
}

// Asked when each run begins, so that a device found by the run before counts.
std::optional<std::uint32_t> Last_Found_For(const Batch_Settings& s, const std::string& port)
{
    return s.Last_Found ? s.Last_Found(port) : std::nullopt;
}

// Nothing, with the reason, when the arguments do not make a run.
std::optional<Run_Plan> Plan(const Batch_Settings& s, std::string& error)
{
    Run_Plan p;
    switch (s.Mode) {
    case Batch_Mode::Update: {
        const std::optional<UpdateArgs> parsed = Parse_Batch_Args(s.Args, error);
        if (!parsed) return std::nullopt;
        const UpdateArgs a = *parsed;
        p.Port = a.PortArg;
        p.Inputs = Update_Run_Files(a);
        p.Go = [a, &s](TUSB_CAN& w, Auto_Run_Host& h) {
            return RunAutomatic(a, w, h, {s.Force_Write, Last_Found_For(s, a.PortArg)});
        };
        return p;
    }
    case Batch_Mode::Verify: {
        const std::optional<Verify_Request> q = Parse_Verify_Args(s.Args, error);
        if (!q) return std::nullopt;
        p.Port = q->Port;
        p.Mode = p.Operation = "verify";
        if (!q->Firmware_File.empty()) p.Inputs.push_back({"firmware", q->Firmware_File});
        if (!q->Project_Folder.empty())
            for (const Logged_File& f : Project_Files(q->Project_Folder)) p.Inputs.push_back(f);
        p.Go = [q = *q, &s](TUSB_CAN& w, Auto_Run_Host& h) mutable {
            q.Last_Found = Last_Found_For(s, q.Port);
            return Run_Verify(q, w, h);
        };
        return p;
    }
    case Batch_Mode::Read: {
        const std::optional<Read_Request> q = Parse_Read_Args(s.Args, error);
        if (!q) return std::nullopt;
        p.Port = q->Port;
        p.Mode = p.Operation = "read";
        p.Go = [q = *q, &s](TUSB_CAN& w, Auto_Run_Host& h) mutable {
            q.Last_Found = Last_Found_For(s, q.Port);
            return Run_Read(q, w, h);
        };
        return p;
    }
    }
    return std::nullopt;
}

// The files a read wrote, named by their file name.
std::vector<Logged_File> Saved_Files(const Auto_Run_Result& r)
{
    std::vector<Logged_File> files;
    for (const std::string& path : r.Saved) files.push_back({Text_Of(Path_Of(path).filename()), path});
    return files;
}

class Batch {
public:
    Batch(const Batch_Settings& s, Batch_Streams io, const Port_Maker& ports, Pacer& pacer)
        : S(s), Io(io), Ports(ports), Clock(pacer), Human(s.Json ? io.Err : io.Out)
    {
    }

    int Go()
    {
        std::string error;
        const std::optional<Run_Plan> plan = Plan(S, error);
        if (!plan) return Usage_Error(error);
        std::unique_ptr<Wire_Trace> trace;
        if (!S.Trace_File.empty()) {
            try {
                trace = std::make_unique<Wire_Trace>(S.Trace_File, S.Trace_As);
            } catch (const std::exception& e) {
                return Usage_Error(e.what());
            }
        }
        int runs = 0, passed = 0, last_failure = 0;
        while (true) {
            ++runs;
            if (trace) trace->Remark("run " + std::to_string(runs) + " begins " + Iso_8601(std::chrono::system_clock::now()));
            const int code = One_Run(*plan, trace.get(), runs);
            if (code == 0) ++passed;
            else last_failure = code;
            if (!S.Repeat) break;
            Run_Line(runs, code);
            if (Stop_Requested() || !Next_Device(runs)) break;
        }
        if (S.Repeat) Summary(runs, passed, last_failure);
        if (trace) Warn_Once(Trace_Warned, Trace_Problem(*trace));
        Warn_Once(Output_Warned, Output_Problem());
        return last_failure;
    }

private:
    int One_Run(const Run_Plan& plan, Wire_Trace* trace, int run)
    {
        Run_Log log(S.Log, plan.Mode, plan.Operation, plan.Port, plan.Inputs);
        Batch_Host host(Human, S.Json ? &Io.Out : nullptr, Clock, S.Stop_Signal, S.Output, S.Terminal && !S.Json);
        Auto_Run_Result r;
        {
            TUSB_CAN worker(Ports(Clock), Clock);
            worker.Set_Trace(trace);
            host.Watch(&worker);
            r = plan.Go(worker, host);
            if (!r.Error.empty()) {
                host.End_Progress();
                Io.Err << "ERROR : " << r.Error << std::endl;
            }
            host.Watch(nullptr);
        }
        host.Finish(r);
        if (r.Stopped) {
            Human << "STOPPED : " << host.Stopped_By() << " stopped the run (exit code " << static_cast<int>(r.Outcome)
                  << ")." << std::endl;
            log.Record.Extra.emplace_back("stopped_by", Json_String(host.Stopped_By()));
        }
        if (S.Force_Write && S.Mode == Batch_Mode::Update) log.Record.Extra.emplace_back("force_write", "true");
        // Whatever could not be written beside the run is said once, and kept in its log line.
        if (trace) Warn_Once(Trace_Warned, Trace_Problem(*trace), &log.Record.Warnings);
        Warn_Once(Output_Warned, Output_Problem(), &log.Record.Warnings);
        if (std::string warning = log.Finish(r, Saved_Files(r)); !warning.empty()) Warn(warning);
        if (S.Json) {
            Json_Object e;
            e.Text("event", "result");
            if (S.Repeat) e.Number("run", run);
            e.Boolean("success", r.Outcome == Exit_Code::OK).Merge(Record_Fields(log.Record));
            Io.Out << e.Str() << std::endl;
        }
        return static_cast<int>(r.Outcome);
    }

    void Run_Line(int run, int code)
    {
        Human << "RUN " << run << " : ";
        if (code == 0) Human << "OK" << std::endl;
        else Human << "FAILED, exit code " << code << " (" << Exit_Code_Meaning(static_cast<Exit_Code>(code)) << ")" << std::endl;
    }

    // Waits for Enter before the next device; false at the end of the input or on "q".
    bool Next_Device(int runs)
    {
        Human << "Connect the next device and press Enter (q and Enter, or the end of the input, to stop)." << std::endl;
        if (S.Json) Io.Out << Json_Object().Text("event", "waiting").Number("next_run", runs + 1).Str() << std::endl;
        std::string line;
        if (!std::getline(Io.In, line)) return false;
        const auto first = line.find_first_not_of(" \t\r");
        return !(first != std::string::npos && (line[first] == 'q' || line[first] == 'Q'));
    }

    void Summary(int runs, int passed, int last_failure)
    {
        Human << "SUMMARY : " << runs << (runs == 1 ? " run, " : " runs, ") << passed << " passed, " << runs - passed
              << " failed" << std::endl;
        if (S.Json)
            Io.Out << Json_Object()
                          .Text("event", "summary")
                          .Number("runs", runs)
                          .Number("passed", passed)
                          .Number("failed", runs - passed)
                          .Number("exit_code", last_failure)
                          .Str()
                   << std::endl;
    }

    bool Stop_Requested() const { return S.Stop_Signal && !S.Stop_Signal().empty(); }

    static std::string Trace_Problem(Wire_Trace& trace)
    {
        trace.Flush();
        return trace.Error();
    }

    // Standard output or error that could not be written: a reader that quit (a pipe into
    // head), a full disk. The run went on without it.
    std::string Output_Problem() const
    {
        const char* which = Io.Out.fail() ? "standard output" : Io.Err.fail() ? "standard error" : nullptr;
        if (!which) return {};
        return std::string("Cannot write to the ") + which +
               " (its reader has gone, or the disk is full): the run went on to its end without it.";
    }

    void Warn_Once(bool& warned, const std::string& text, std::vector<std::string>* record = nullptr)
    {
        if (warned || text.empty()) return;
        warned = true;
        Warn(text);
        if (record) record->push_back(text);
    }

    int Usage_Error(const std::string& error)
    {
        Io.Err << "CAN_20958_Update: " << error << "\n" << Usage;
        if (S.Json) Io.Out << Usage_Error_Json(error) << std::endl;
        return static_cast<int>(Exit_Code::Usage);
    }

    void Warn(const std::string& text)
    {
        Io.Err << "WARNING : " << text << std::endl;
        if (S.Json) Io.Out << Json_Object().Text("event", "warning").Text("text", text).Str() << std::endl;
    }

    const Batch_Settings& S;
    Batch_Streams Io;
    const Port_Maker& Ports;
    Pacer& Clock;
    std::ostream& Human;
    bool Trace_Warned = false, Output_Warned = false;
};
}

int Run_Batch(const Batch_Settings& settings, Batch_Streams io, const Port_Maker& ports, Pacer& pacer)
{
    return Batch(settings, io, ports, pacer).Go();
}

std::unique_ptr<Can_Port> Serial_Adapter_Port(Pacer& pacer)
{
    return std::make_unique<Text_Adapter>(std::make_unique<SerialLink>(), pacer);
}

int Run_Batch(const Batch_Settings& settings, Batch_Streams io)
{
    RealPacer pacer;
    return Run_Batch(settings, io, Serial_Adapter_Port, pacer);
}

std::string Usage_Error_Json(const std::string& error)
{
    return Json_Object()
        .Text("event", "result")
        .Boolean("success", false)
        .Text("error", error)
        .Number("exit_code", static_cast<int>(Exit_Code::Usage))
        .Str();
}
