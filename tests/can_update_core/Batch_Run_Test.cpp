// Batch mode's output, JSON events, --repeat and the log, on the in-memory adapter.
#include "Batch_Run.h"
#include "Fake_Link.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <sstream>

namespace {
// Splits on newlines; std::getline drops the empty piece after a final newline, so "a\nb\n" gives
// two lines, not three.
std::vector<std::string> Lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Output that the test reads while the run still writes it, from another thread.
class Shared_Text : public std::streambuf {
public:
    bool Has(const std::string& part) const
    {
        std::lock_guard lock(Lock);
        return Text.find(part) != std::string::npos;
    }
    std::string Str() const
    {
        std::lock_guard lock(Lock);
        return Text;
    }

protected:
    int_type overflow(int_type c) override
    {
        std::lock_guard lock(Lock);
        if (c != traits_type::eof()) Text += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard lock(Lock);
        Text.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    mutable std::mutex Lock;
    std::string Text;
};

// A fake link whose device outlives it, so that a test can look at the device after the run.
struct Kept_Link : Fake_Link {
    Kept_Link(Pacer& pacer, std::vector<std::unique_ptr<Sim_Model>>& keep) : Fake_Link(pacer), Keep(keep) {}
    // Moves the device into the rig's Kept vector when the adapter destroys the link, so
    // Batch_Rig::Device stays valid for checks after the run.
    ~Kept_Link() override { Keep.push_back(std::move(Device)); }
    std::vector<std::unique_ptr<Sim_Model>>& Keep;
};

struct Batch_Rig {
    Temp_Dir Dir;
    Holding_Pacer Pacer;
    // Indexed by the count of ports opened and clamped to the last entry; the default single entry
    // gives every port a default device.
    std::vector<Sim_Options> Devices{{}};  // the device behind each port opened, the last one repeated
    int Opened = 0;
    Sim_Model* Device = nullptr;  // the device behind the last port opened, kept after its link is gone
    std::vector<std::unique_ptr<Sim_Model>> Kept;
    std::string Out, Err;

    // Creates a 300-byte firmware image and a project folder holding two bank images, which the
    // status and progress tests expect to find.
    Batch_Rig()
    {
        Write_Bytes(Dir / "fw.sim", Pattern_Bytes(300, 1));
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Dir / "proj/bank_PG.bin", Parameter_Image(3));
        Write_Bytes(Dir / "proj/bank_Polls.bin", Pattern_Bytes(96, 3));
    }

    // The eight arguments are port, CAN index 8, firmware word, "NO", project word, "NO", firmware
    // path and project folder with a trailing slash; the log is turned on under LOG/updates.jsonl.
    Batch_Settings Update(const char* fw, const char* pw)
    {
        Batch_Settings s;
        s.Args = {"ttyFAKE0", "8", fw, "NO", pw, "NO", Dir / "fw.sim", Dir / "proj/"};
        s.Log = {true, Dir / "LOG/updates.jsonl"};
        return s;
    }

    // Out and Err are overwritten on each call, so a second Run on the same rig shows only that
    // run's output.
    int Run(const Batch_Settings& s, const std::string& input = "")
    {
        std::ostringstream out;
        const int code = Run_To(s, out, input);
        Out = out.str();
        return code;
    }

    // The same with the output going to `out`.
    int Run_To(const Batch_Settings& s, std::ostream& out, const std::string& input = "")
    {
        std::istringstream in(input);
        std::ostringstream err;
        const Port_Maker ports = [this](::Pacer& pacer) -> std::unique_ptr<Can_Port> {
            // The link is paced by the rig's Holding_Pacer, while the adapter gets the pacer that
            // Run_Batch passes in.
            auto link = std::make_unique<Kept_Link>(Pacer, Kept);
            // Opened++ counts every port the run opens; with three entries the third port uses
            // Devices[2], and so would any later port.
            Device = &link->Attach_Device(Devices[std::min<std::size_t>(Opened++, Devices.size() - 1)]);
            return std::make_unique<Text_Adapter>(std::move(link), pacer);
        };
        const int code = Run_Batch(s, {in, out, err}, ports, Pacer);
        Err = err.str();
        return code;
    }

    // Reads the whole log file again on each call, so it reflects every run made so far on this
    // rig.
    std::vector<std::string> Log() const { return Lines(Read_Bytes(Dir / "LOG/updates.jsonl")); }
};
}

TEST(Batch_Run, StatusLinesWithTheBitRateAndEveryTenPercent)
{
    Batch_Rig rig;
    EXPECT_EQ(rig.Run(rig.Update("NO", "PW")), 0) << rig.Err;
    // An empty device: each image is compared first, and found different at once.
    EXPECT_TRUE(Has(rig.Out, "INIT : OK (250000 bit/s)\nPROJECT : Compare in Progress...\n"
                             "COMPARE : bank_PG.bin differs from the device in its checksum: writing it\n"
                             "PROJECT : Write in Progress...\nPROGRESS : 10%\nPROGRESS : 20%\n"))
        << rig.Out;
    // The second image's mismatch is reported with its first differing offset and both byte
    // values, unlike the first image's checksum note.
    EXPECT_TRUE(Has(rig.Out, "COMPARE : bank_Polls.bin differs from the device at offset 0x0000 (file 0x33, device "
                             "0xFF): writing it\nPROJECT : Write in Progress...\nPROGRESS : 10%\n"))
        << rig.Out;
    EXPECT_TRUE(Has(rig.Out, "PROGRESS : 90%\nPROGRESS : 100%\nPROJECT : OK\n")) << rig.Out;
    EXPECT_EQ(rig.Err, "");
    ASSERT_EQ(rig.Log().size(), 1u);
    EXPECT_TRUE(Has(rig.Log()[0], "\"mode\":\"batch\"")) << rig.Log()[0];
}

TEST(Batch_Run, JsonEventsOnTheOutputAndTheTextOnTheErrorStream)
{
    Batch_Rig rig;
    Batch_Settings s = rig.Update("FW", "NO");
    s.Json = true;
    EXPECT_EQ(rig.Run(s), 0);
    EXPECT_TRUE(Has(rig.Err, "INIT : OK (250000 bit/s)\n")) << rig.Err;
    EXPECT_FALSE(Has(rig.Out, "INIT :"));
    const std::vector<std::string> lines = Lines(rig.Out);
    ASSERT_FALSE(lines.empty());
    // Every output line must be a JSON object, since with Json set the text lines go to the error
    // stream instead.
    for (const std::string& line : lines) EXPECT_TRUE(line.front() == '{' && line.back() == '}') << line;
    EXPECT_EQ(lines[3],
              R"({"event":"status","step":"init","status":"OK","code":"ok","bit_rate":250000,"bit_rate_source":"given"})");
    EXPECT_EQ(lines[4], R"({"event":"status","step":"firmware","status":"Compare in Progress...","code":"comparing"})");
    EXPECT_TRUE(Has(lines[5], R"({"event":"compare","step":"firmware","comparison":{"image":"firmware",)")) << lines[5];
    EXPECT_TRUE(Has(lines[5], R"("result":"written","bytes":320,"compared":0,"record":"differs"}})")) << lines[5];
    EXPECT_EQ(lines[6], R"({"event":"status","step":"firmware","status":"Write in Progress...","code":"writing"})");
    std::string progress;
    for (const std::string& line : lines)
        if (Has(line, "\"progress\"")) progress += std::regex_replace(line, std::regex(R"(.*"percent":(\d+)\})"), "$1 ");
    EXPECT_EQ(progress, "10 20 30 40 50 60 70 80 90 100 ");
    EXPECT_TRUE(Has(lines.back(), R"({"event":"result","success":true,"tool":"CAN_20958_Update")")) << lines.back();
    EXPECT_TRUE(Has(lines.back(), R"("exit_code":0})")) << lines.back();
    // The result is the log's line, with the event in front.
    ASSERT_EQ(rig.Log().size(), 1u);
    // Strips the log line's opening brace and puts the event and success fields in front: a log
    // line {"tool":...} must equal {"event":"result","success":true,"tool":...}.
    EXPECT_EQ(R"({"event":"result","success":true,)" + rig.Log()[0].substr(1), lines.back());
}

TEST(Batch_Run, RepeatRunsUntilTheInputEndsAndReturnsTheLastFailure)
{
    Batch_Rig rig;
    // Each run opens its own port, so the second run meets the silent device and the third a
    // normal one.
    rig.Devices = {{}, {.Silent = true}, {}};
    Batch_Settings s = rig.Update("NO", "PW");
    s.Repeat = true;
    // Two newlines ask for two runs after the first; run 3 passes, but the exit code is still 4
    // from run 2.
    EXPECT_EQ(rig.Run(s, "\n\n"), 4);  // three runs: OK, no device, OK
    EXPECT_EQ(rig.Opened, 3);
    EXPECT_TRUE(Has(rig.Out, "RUN 1 : OK\n")) << rig.Out;
    EXPECT_TRUE(Has(rig.Out, "RUN 2 : FAILED, exit code 4 (no device answered)\n")) << rig.Out;
    EXPECT_TRUE(Has(rig.Out, "RUN 3 : OK\n")) << rig.Out;
    EXPECT_TRUE(Has(rig.Out, "SUMMARY : 3 runs, 2 passed, 1 failed\n")) << rig.Out;
    const std::vector<std::string> log = rig.Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(Has(log[0], "\"exit_code\":0}"));
    EXPECT_TRUE(Has(log[1], "\"exit_code\":4}"));
    EXPECT_TRUE(Has(log[2], "\"exit_code\":0}"));

    // "q" ends the line; with JSON each result says its run, and a summary ends the output.
    Batch_Rig quits;
    s = quits.Update("NO", "PW");
    s.Repeat = true;
    s.Json = true;
    // Leading spaces before q are accepted; the run stops after the first pass, and the extra
    // newline is never read.
    EXPECT_EQ(quits.Run(s, "  q\n\n"), 0);
    EXPECT_EQ(quits.Opened, 1);
    EXPECT_TRUE(Has(quits.Out, R"({"event":"result","run":1,"success":true,)")) << quits.Out;
    EXPECT_TRUE(Has(quits.Out, R"({"event":"waiting","next_run":2})")) << quits.Out;
    EXPECT_EQ(Lines(quits.Out).back(), R"({"event":"summary","runs":1,"passed":1,"failed":0,"exit_code":0})");
}

TEST(Batch_Run, UsageErrorsAreTwoAndSendNothing)
{
    const struct {
        const char* Name;
        Batch_Mode Mode;
        std::vector<std::string> Args;
        const char* Says;
    } cases[] = {
        {"seven arguments", Batch_Mode::Update, {"ttyFAKE0", "8", "FW", "NO", "NO", "NO", "fw.sim"}, "--batch takes 8 arguments"},
        {"nine arguments", Batch_Mode::Update, {"ttyFAKE0", "8", "FW", "NO", "NO", "NO", "fw.sim", "p/", "x"}, "9 given"},
        {"nothing requested", Batch_Mode::Update, {"ttyFAKE0", "8", "NO", "FR", "NO", "PR", "fw.sim", "p/"}, "neither FW nor PW"},
        // The command-line modes are strict where the window's automatic mode is lenient.
        {"a CAN index that is not a number", Batch_Mode::Update, {"ttyFAKE0", "abc", "FW", "NO", "NO", "NO", "fw.sim", "p/"},
         "CAN_INDEX is \"abc\": it must be 0"},
        {"a CAN index without a bit rate", Batch_Mode::Update, {"ttyFAKE0", "12", "FW", "NO", "NO", "NO", "fw.sim", "p/"},
         "CAN_INDEX is \"12\""},
        {"an unknown operation word", Batch_Mode::Update, {"ttyFAKE0", "8", "FX", "NO", "PW", "NO", "fw.sim", "p/"},
         "argument 3 is \"FX\": it must be FW or NO"},
        {"a word in the wrong place", Batch_Mode::Update, {"ttyFAKE0", "8", "FW", "PR", "PW", "NO", "fw.sim", "p/"},
         "argument 4 is \"PR\": it must be FR or NO"},
        {"an empty firmware", Batch_Mode::Update, {"ttyFAKE0", "8", "FW", "NO", "NO", "NO", "", "p/"}, "FW needs a firmware file"},
        {"an empty project folder", Batch_Mode::Update, {"ttyFAKE0", "8", "NO", "NO", "PW", "PR", "fw.sim", ""},
         "PW needs the folder of the project images"},
        {"an empty port", Batch_Mode::Update, {"", "8", "FW", "NO", "NO", "NO", "fw.sim", "p/"}, "needs a port"},
        {"verify, a CAN index that is not a number", Batch_Mode::Verify, {"ttyFAKE0", "abc", "fw.sim", "-"}, "CAN_INDEX is"},
        {"verify, an empty firmware", Batch_Mode::Verify, {"ttyFAKE0", "8", "", "p/"}, "a firmware file (FIRMWARE_FILE) or -"},
        {"verify, an empty project folder", Batch_Mode::Verify, {"ttyFAKE0", "8", "-", ""}, "a project folder (PROJECT_FOLDER/) or -"},
        {"read, a CAN index that is not a number", Batch_Mode::Read, {"ttyFAKE0", "8x", "out/"}, "CAN_INDEX is \"8x\""},
    };
    // Each case gets a fresh rig so Opened and the log start at zero; a usage error must exit 2
    // before any port opens or any log line is written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Batch_Rig rig;
        Batch_Settings s = rig.Update("FW", "PW");
        s.Mode = c.Mode;
        s.Args = c.Args;
        s.Json = true;
        EXPECT_EQ(rig.Run(s), 2);
        EXPECT_TRUE(Has(rig.Err, c.Says)) << rig.Err;
        EXPECT_TRUE(Has(rig.Err, "usage:")) << rig.Err;
        // Even a refused command line prints exactly one JSON result line.
        EXPECT_EQ(Lines(rig.Out).size(), 1u);
        EXPECT_TRUE(Has(rig.Out, R"({"event":"result","success":false,"error":)")) << rig.Out;
        EXPECT_TRUE(Has(rig.Out, R"("exit_code":2})")) << rig.Out;
        EXPECT_EQ(rig.Opened, 0);
        EXPECT_TRUE(rig.Log().empty());
    }
    Batch_Rig rig;
    Batch_Settings s = rig.Update("FW", "PW");
    // The trace file's folder does not exist, which is also a usage error found before the port
    // opens.
    s.Trace_File = rig.Dir / "no/folder/trace.txt";
    EXPECT_EQ(rig.Run(s), 2);
    EXPECT_TRUE(Has(rig.Err, "Cannot write the trace file")) << rig.Err;
    EXPECT_EQ(rig.Opened, 0);
}

TEST(Batch_Run, StopSignalEndsTheRunAfterTheBlockInHandSaysSoAndEndsTheLine)
{
    Batch_Rig rig;
    // Makes the firmware 64 × 20 = 1280 bytes, so the stop arrives well before the transfer ends.
    Write_Bytes(rig.Dir / "fw.sim", Pattern_Bytes(64 * 20, 1));
    Batch_Settings s = rig.Update("FW", "PW");
    s.Repeat = true;
    s.Json = true;
    // The worker is held in the third block until the stop has been asked for.
    std::atomic<bool> asked{false};
    // The worker is held only once the device has two writes and the stop has not yet been asked
    // for, so the stop lands between blocks.
    rig.Pacer.Hold = [&] { return !asked && rig.Device && rig.Device->Writes >= 2; };
    // Returns an empty string, meaning no signal, until the hold is reached; it then sets asked,
    // which releases the worker.
    s.Stop_Signal = [&]() -> std::string {
        if (!rig.Device || rig.Device->Writes < 2) return "";
        asked = true;
        return "SIGTERM";
    };
    // The input has two newlines, yet the stop ends the repeat line after one run with exit code
    // 6.
    EXPECT_EQ(rig.Run(s, "\n\n"), 6);
    EXPECT_EQ(rig.Opened, 1);  // no next device
    EXPECT_GE(rig.Device->Writes, 2);
    EXPECT_LT(rig.Device->Writes, 10);  // the block in hand, not the rest of the 21
    // No application start is sent after a stopped write, which leaves the device in its boot
    // loader.
    EXPECT_EQ(rig.Device->App_Starts, 0);
    EXPECT_TRUE(Has(rig.Err, "STOPPING : SIGTERM: the run stops after the block in hand")) << rig.Err;
    EXPECT_TRUE(Has(rig.Err, "NOTE : The firmware was not written and verified completely: the device stays in its boot loader"))
        << rig.Err;
    EXPECT_TRUE(Has(rig.Err, "STOPPED : SIGTERM stopped the run (exit code 6).\n")) << rig.Err;
    EXPECT_TRUE(Has(rig.Err, "RUN 1 : FAILED, exit code 6 (stopped before the run ended)\n")) << rig.Err;
    EXPECT_TRUE(Has(rig.Out, R"({"event":"stopping","signal":"SIGTERM"})")) << rig.Out;
    EXPECT_EQ(Lines(rig.Out).back(), R"({"event":"summary","runs":1,"passed":0,"failed":1,"exit_code":6})");
    ASSERT_EQ(rig.Log().size(), 1u);
    EXPECT_TRUE(Has(rig.Log()[0], R"("stopped_by":"SIGTERM","exit_code":6})")) << rig.Log()[0];
}

TEST(Batch_Run, LogThatCannotBeWrittenIsAWarningNotAFailure)
{
    Batch_Rig rig;
    // A plain file named LOG stops the log folder from being created; the run still ends with exit
    // code 0.
    Write_Bytes(rig.Dir / "LOG", "a file where the folder should be");
    Batch_Settings s = rig.Update("NO", "PW");
    s.Json = true;
    EXPECT_EQ(rig.Run(s), 0);
    EXPECT_TRUE(Has(rig.Err, "WARNING : Cannot create the log folder " + rig.Dir / "LOG")) << rig.Err;
    EXPECT_TRUE(Has(rig.Out, R"({"event":"warning","text":"Cannot create the log folder )")) << rig.Out;
    EXPECT_TRUE(Has(Lines(rig.Out).back(), R"("exit_code":0})"));

    Batch_Rig quiet;
    s = quiet.Update("NO", "PW");
    // With logging off, not even the folder is created.
    s.Log = {false, {}};
    EXPECT_EQ(quiet.Run(s), 0);
    EXPECT_FALSE(std::filesystem::exists(quiet.Dir / "LOG"));
}

TEST(Batch_Run, QuietSaysTheResultAndTheErrorsOnly)
{
    Batch_Rig rig;
    // The device answers one byte wrongly, so the FR read-back check fails with exit 5.
    rig.Devices = {{.Bad_Byte = 0x8010}};
    Batch_Settings s = rig.Update("FW", "NO");
    s.Args[3] = "FR";
    s.Output = Batch_Output::Quiet;
    EXPECT_EQ(rig.Run(s), 5);
    const std::vector<std::string> lines = Lines(rig.Out);
    ASSERT_EQ(lines.size(), 5u) << rig.Out;
    // rfind from 0 acts as a starts-with check, since the rest of the line is not fixed.
    EXPECT_EQ(lines[0].rfind("FIRMWARE : " + rig.Dir / "fw.sim" + ": first difference at offset 0x10", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "INIT : OK (250000 bit/s)");
    EXPECT_EQ(lines[2], "FIRMWARE : Error After Read");
    EXPECT_EQ(lines[3], "PROJECT : Not Used");
    EXPECT_EQ(lines[4], std::string("NOTE : ") + Note_Firmware_Unfinished);
    // In quiet text mode every line goes to the output, including the note, and nothing goes to
    // the error stream.
    EXPECT_EQ(rig.Err, "");

    // A JSON stream is the same whatever the text says.
    Batch_Rig json;
    s = json.Update("NO", "PW");
    s.Output = Batch_Output::Quiet;
    s.Json = true;
    EXPECT_EQ(json.Run(s), 0);
    EXPECT_TRUE(Has(json.Out, R"({"event":"progress","step":"project","percent":100})")) << json.Out;
    // With Json set the text lines go to the error stream without any PROGRESS lines, while the
    // JSON still carries every progress event.
    EXPECT_EQ(json.Err, "INIT : OK (250000 bit/s)\nFIRMWARE : Not Used\nPROJECT : OK\n");
}

TEST(Batch_Run, LinesThatNeverStartedEndNotStartedInTheOutputAndTheLog)
{
    Batch_Rig rig;
    rig.Devices = {{.Silent = true}};
    Batch_Settings s = rig.Update("FW", "PW");
    s.Json = true;
    EXPECT_EQ(rig.Run(s), 4);
    EXPECT_TRUE(Has(rig.Err, "INIT : Device Not Found\nFIRMWARE : Not Started\nPROJECT : Not Started\n")) << rig.Err;
    EXPECT_TRUE(Has(rig.Out, R"({"event":"status","step":"firmware","status":"Not Started","code":"not_started"})"))
        << rig.Out;
    ASSERT_EQ(rig.Log().size(), 1u);
    EXPECT_TRUE(Has(rig.Log()[0], R"("steps":[{"step":"init","status":"Device Not Found","code":"device_not_found"},)"
                                  R"({"step":"firmware","status":"Not Started","code":"not_started"},)"
                                  R"({"step":"project","status":"Not Started","code":"not_started"}])"))
        << rig.Log()[0];

    // A file refused before the port opens: the search never started either.
    Batch_Rig refused;
    // An empty firmware file is refused before the port opens, exiting 1; init is Not Started,
    // firmware is Error with a reason, and project, not asked for, is Not Used.
    Write_Bytes(refused.Dir / "fw.sim", "");
    EXPECT_EQ(refused.Run(refused.Update("FW", "NO")), 1);
    ASSERT_EQ(refused.Log().size(), 1u);
    EXPECT_TRUE(Has(refused.Log()[0], R"({"step":"init","status":"Not Started","code":"not_started"})")) << refused.Log()[0];
    EXPECT_TRUE(Has(refused.Log()[0], R"("status":"Error","code":"error","reason":)")) << refused.Log()[0];
    EXPECT_TRUE(Has(refused.Log()[0], R"({"step":"project","status":"Not Used","code":"not_used"})")) << refused.Log()[0];
}

TEST(Batch_Run, VerboseNamesEveryBlockTriedAgain)
{
    Batch_Rig rig;
    // The simulated device refuses every third write message, and the run still succeeds by
    // sending the block again.
    rig.Devices = {{.Refuse_Every_Write = 3}};
    Batch_Settings s = rig.Update("NO", "PW");
    s.Output = Batch_Output::Verbose;
    EXPECT_EQ(rig.Run(s), 0) << rig.Out;
    // The third write message is refused: the third block of bank_PG.bin, sent again at once.
    EXPECT_TRUE(Has(rig.Out, "RETRY : The device did not acknowledge the block at 0x068080: attempt 1 of 10 failed\n"))
        << rig.Out;
    EXPECT_TRUE(Has(rig.Out, "PROJECT : OK\n"));

    Batch_Rig normal;
    normal.Devices = {{.Refuse_Every_Write = 3}};
    s = normal.Update("NO", "PW");
    s.Json = true;
    EXPECT_EQ(normal.Run(s), 0);
    // Without Verbose the retry shows neither as text nor as a JSON event.
    EXPECT_FALSE(Has(normal.Err + normal.Out, "RETRY")) << normal.Err;
    EXPECT_FALSE(Has(normal.Out, R"("event":"retry")")) << normal.Out;
    s.Output = Batch_Output::Verbose;
    // The same rig runs again with Verbose; Out is replaced, and the log gains a second line that
    // is not checked here.
    EXPECT_EQ(normal.Run(s), 0);
    EXPECT_TRUE(Has(normal.Out, R"({"event":"retry","step":"project","text":"The device did not acknowledge the block at 0x068080)"))
        << normal.Out;
}

TEST(Batch_Run, OnATerminalProgressIsOneLineRedrawnInPlace)
{
    Batch_Rig rig;
    Batch_Settings s = rig.Update("FW", "NO");
    s.Terminal = true;
    Shared_Text text;
    std::ostream out(&text);
    // The worker waits in the firmware's second block until the line has been drawn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    rig.Pacer.Hold = [&] {
        return rig.Device && rig.Device->Writes >= 1 && !text.Has("\rFIRMWARE write ") &&
               std::chrono::steady_clock::now() < deadline;
    };
    EXPECT_EQ(rig.Run_To(s, out), 0) << rig.Err;
    const std::string o = text.Str();
    // On a terminal the percent lines are replaced by a single line redrawn with a carriage
    // return.
    EXPECT_FALSE(Has(o, "PROGRESS :")) << o;
    // The line ends where the transfer ended, and the next status starts a line of its own.
    EXPECT_TRUE(std::regex_search(o, std::regex("\rFIRMWARE write 100% 300/300 bytes( [0-9.]+ k?B/s)? in 0:[0-9][0-9] *\n"
                                                "FIRMWARE : OK\n")))
        << o;
    EXPECT_TRUE(Has(o, "FIRMWARE : Write in Progress...\n\rFIRMWARE write ")) << o;
}
