// The update tool on a production line, as scripts run it: exit codes, the log, --verify,
// --read, --json, --repeat and the wire trace, against can_sim in real time.
#include "Json_Lines.h"
#include "Programs.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
// An empty `part` always matches, since find of an empty string returns 0; the cases with no
// expected error text rely on this.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Least significant byte first: 0x8000 becomes the bytes 00 80 00 00, and 0x812C becomes 2C 81 00
// 00.
std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// Splits on '\n' only, so a trailing newline gives no empty last line and any '\r' stays in its
// line.
std::vector<std::string> Lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The bytes of an escaped entry (\r, \n, \\, \xHH), as the trace and can_sim's log write them.
std::string Unescape(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
            continue;
        }
        // The byte after the backslash picks the escape; any letter other than r, n or x stands
        // for itself, so "\\\\" gives one backslash.
        const char c = text[++i];
        if (c == 'r') bytes += '\r';
        else if (c == 'n') bytes += '\n';
        else if (c == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else bytes += c;
    }
    return bytes;
}

// Dir is declared first, so the temporary folder exists before the paths below are built from it.
struct Files {
    Temp_Dir Dir;
    // Project ends in '/', so the bank file names are appended with plain string concatenation.
    std::string Firmware = Dir / "zer20958.sim", Project = Dir / "proj/";
    // Fw, Pg and Polls are built before the constructor body runs, so the body can write them to
    // disk.
    const std::string Fw = Pattern_Bytes(300, 1), Pg = Parameter_Image(3), Polls = Pattern_Bytes(96, 3);
    Files()
    {
        Write_Bytes(Firmware, Fw);
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Project + "bank_PG.bin", Pg);
        Write_Bytes(Project + "bank_Polls.bin", Polls);
    }
    // can_sim options that start the device as an update with these files left it.
    std::vector<std::string> Loaded_Device(const std::string& record)
    {
        // Each call overwrites record.bin. Each --load pairs a hex address with the file placed
        // there, so record.bin goes in beside the firmware and the two banks.
        Write_Bytes(Dir / "record.bin", record);
        return {"--load", "8000:" + Firmware, "--load", "78100:" + Dir / "record.bin", "--load",
                "68000:" + Project + "bank_PG.bin", "--load", "50000:" + Project + "bank_Polls.bin"};
    }
    // Twelve bytes: start, end and the byte sum of the firmware, each little-endian. With 300
    // bytes the end is 0x8000 + 300 = 0x812C, the end the verify test expects in its message. The
    // sum wraps modulo 2^32.
    std::string Record() const
    {
        std::uint32_t sum = 0;
        for (char c : Fw) sum += static_cast<unsigned char>(c);
        return Le32(0x8000) + Le32(0x8000 + static_cast<std::uint32_t>(Fw.size())) + Le32(sum);
    }
};
}

TEST(ProductionLine, EachExitCodeFromAScenario)
{
    // 4 (no device) and 5 (a read-back that differs) come from BatchE2E.SilentDeviceIsNotFound and
    // BatchE2E.ReadBackMismatchNamesTheOffsetAndBothBytes, 3 after the adapter went away from
    // BatchE2E.AdapterUnpluggedMidTransferEndsWithError.
    const struct {
        const char* Name;
        std::optional<std::vector<std::string>> Simulator;  // none: no simulator runs
        std::vector<std::string> Args;                      // after the port
        int Code;
        const char* Err;
    } cases[] = {
        {"every requested step OK", std::vector<std::string>{}, {"8", "FW", "NO", "NO", "NO"}, 0, ""},
        {"a write refused at every attempt", std::vector<std::string>{"--refuse-writes", "1"}, {"8", "FW", "NO", "NO", "NO"}, 1, ""},
        {"seven arguments", std::nullopt, {"8", "FW", "NO", "NO", "NO", "fw"}, 2, "--batch takes 8 arguments"},
        {"a port that is not there", std::nullopt, {"8", "FW", "NO", "NO", "NO"}, 3, "Cannot open serial port"},
    };
    // Each case gets fresh files and its own folder, so one case's device or log cannot leak into
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Files f;
        std::optional<Simulator> sim;
        // The same path the Simulator links its port to, so without a simulator the tool is
        // pointed at a port that does not exist.
        std::string port = f.Dir / "port";
        if (c.Simulator) {
            sim.emplace(f.Dir, *c.Simulator);
            ASSERT_TRUE(sim->Ready());
        }
        std::vector<std::string> args = {port};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        // Only a full set of five step arguments (six with the port) gets the two file paths. The
        // "seven arguments" case has six and stays at seven, which is why it is refused.
        if (args.size() == 6) args.insert(args.end(), {f.Firmware, f.Project});
        const Tool_Result r = Run_Update_Tool(f.Dir, args);
        EXPECT_EQ(r.Code, c.Code) << r.Out << r.Err;
        EXPECT_TRUE(Contains(r.Err, c.Err)) << r.Err;
    }
    // The first failure in run order decides: the file is refused before the port is tried.
    Files f;
    // An empty firmware file with no simulator: if the port were tried first, the code would be 3,
    // not 1.
    Write_Bytes(f.Firmware, "");
    const Tool_Result r = Run_Update_Tool(f.Dir, {f.Dir / "port", "8", "FW", "NO", "NO", "NO", f.Firmware, f.Project});
    EXPECT_EQ(r.Code, 1) << r.Out << r.Err;
    EXPECT_FALSE(Contains(r.Err, "Cannot open serial port")) << r.Err;
}

TEST(ProductionLine, VerifyEqualAndDifferentWritesNothing)
{
    {
        Files f;
        Simulator sim(f.Dir, f.Loaded_Device(f.Record()));
        ASSERT_TRUE(sim.Ready());
        // --verify takes only the firmware and the project after the rate, with no step arguments.
        const Tool_Result r = Run_Update_Tool(f.Dir, {sim.Port, "8", f.Firmware, f.Project}, 120, "--verify");
        const std::string summary = sim.Stop();
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
        EXPECT_TRUE(Contains(r.Out, "INIT : OK (250000 bit/s)\n")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "FIRMWARE : OK\n")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n")) << r.Out;
        EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
        EXPECT_TRUE(Contains(summary, "reads 41\nwrites 0\n")) << summary;
        std::string error;
        const auto log = Json_Objects(Read_Bytes(Default_Log(f.Dir)), error);
        ASSERT_EQ(log.size(), 1u) << error;
        EXPECT_EQ(Text(log[0], "mode"), "verify");
        EXPECT_EQ(Number(log[0], "exit_code"), 0);
    }
    {
        // A firmware record of another file: a difference once two fresh reads of the record agree on
        // it, without reading the firmware area.
        Files f;
        std::string record = f.Record();
        // Byte 8 is the lowest byte of the sum, so flipping its low bit makes the record disagree
        // with the file while its start and end stay right.
        record[8] ^= 0x01;
        Simulator sim(f.Dir, f.Loaded_Device(record));
        ASSERT_TRUE(sim.Ready());
        // "-" leaves the project out, so only the record is read.
        const Tool_Result r = Run_Update_Tool(f.Dir, {sim.Port, "8", f.Firmware, "-"}, 120, "--verify");
        const std::string summary = sim.Stop();
        EXPECT_EQ(r.Code, 5) << r.Out << r.Err;
        EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Error After Read\n")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "the device's firmware record (start 0x00008000, end 0x0000812C")) << r.Out;
        EXPECT_TRUE(Contains(summary, "reads 3\nwrites 0\n")) << summary;
        EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
    }
    {
        // A byte of the parameter image that reads back different: its offset and both bytes.
        Files f;
        Simulator sim(f.Dir, [&] {
            auto o = f.Loaded_Device(f.Record());
            // The image is loaded at 68000, so 68100 is offset 0x100 into it, the offset checked
            // below.
            o.insert(o.end(), {"--bad-byte", "68100"});
            return o;
        }());
        ASSERT_TRUE(sim.Ready());
        const Tool_Result r = Run_Update_Tool(f.Dir, {sim.Port, "8", "-", f.Project}, 120, "--verify");
        const std::string summary = sim.Stop();
        EXPECT_EQ(r.Code, 5) << r.Out << r.Err;
        char detail[128];
        // The device is expected to give back the complement of the file's byte, hence ~good in
        // the message.
        const auto good = static_cast<unsigned char>(f.Pg[0x100]);
        std::snprintf(detail, sizeof detail, "bank_PG.bin: first difference at offset 0x100: file 0x%02X, device 0x%02X", good,
                      static_cast<unsigned char>(~good));
        EXPECT_TRUE(Contains(r.Out, detail)) << r.Out;
        EXPECT_TRUE(Contains(summary, "writes 0\n")) << summary;
        std::string error;
        const auto log = Json_Objects(Read_Bytes(Default_Log(f.Dir)), error);
        ASSERT_EQ(log.size(), 1u) << error;
        // The log carries the difference as a nested object, so scripts need not parse the text
        // message.
        const QJsonObject d = log[0].value("first_difference").toObject();
        EXPECT_EQ(Text(d, "file"), f.Project + "bank_PG.bin");
        EXPECT_EQ(Number(d, "offset"), 0x100);
    }
}

TEST(ProductionLine, ReadGivesBackTheFilesWritten)
{
    Files f;
    Simulator sim(f.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result write = Run_Update_Tool(f.Dir, {sim.Port, "8", "FW", "NO", "PW", "NO", f.Firmware, f.Project});
    ASSERT_EQ(write.Code, 0) << write.Out << write.Err;
    // A second run against the same simulator reads back what the first one wrote; "out/" ends in
    // '/' as a folder.
    const Tool_Result r = Run_Update_Tool(f.Dir, {sim.Port, "8", f.Dir / "out/"}, 120, "--read");
    const std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(Read_Bytes(f.Dir / "out/firmware.bin"), f.Fw);
    EXPECT_EQ(Read_Bytes(f.Dir / "out/bank_PG.bin"), f.Pg);
    EXPECT_EQ(Read_Bytes(f.Dir / "out/bank_Polls.bin"), f.Polls);
    EXPECT_TRUE(Contains(summary, "app_starts 2\n")) << summary;  // after the update, and after the read
    std::string error;
    const auto log = Json_Objects(Read_Bytes(Default_Log(f.Dir)), error);
    ASSERT_EQ(log.size(), 2u) << error;
    EXPECT_EQ(Text(log[1], "mode"), "read");
    const QJsonArray files = log[1].value("files").toArray();
    ASSERT_EQ(files.size(), 3);
    // The firmware is the third file listed in the read record, after the two banks.
    EXPECT_EQ(Text(files[2].toObject(), "path"), f.Dir / "out/firmware.bin");
    EXPECT_EQ(Text(files[2].toObject(), "sha256"), Sha256_Of(f.Fw));
}

TEST(ProductionLine, ReadOfAnErasedRecordReadsNoFirmware)
{
    Files f;
    Simulator sim(f.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result r = Run_Update_Tool(f.Dir, {sim.Port, "8", f.Dir / "out/"}, 120, "--read");
    const std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 1) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : The device's firmware record makes no sense (start 0xFFFFFFFF")) << r.Out;
    // The erased parameter image is kept under a name that says so; nothing passes for a good read.
    EXPECT_TRUE(Contains(r.Out, "PROJECT : " + f.Dir / "out/bank_PG.damaged.bin" + ": wrong checksum")) << r.Out;
    EXPECT_EQ(Read_Bytes(f.Dir / "out/bank_PG.damaged.bin"), std::string(2048, '\xFF'));
    EXPECT_FALSE(std::filesystem::exists(f.Dir / "out/bank_PG.bin"));
    EXPECT_FALSE(std::filesystem::exists(f.Dir / "out/firmware.bin"));
    EXPECT_TRUE(Contains(summary, "reads 68\n")) << summary;  // the parameter image and the record, each read twice
}

TEST(ProductionLine, JsonEventsParseLineByLineWhateverTheFileName)
{
    Files f;
    // 0xFF and 0xFE are not valid UTF-8, and the quotes must be escaped in JSON; both test that
    // each event is still one parsable line.
    const std::string odd_name = f.Dir / "fw \xff\xfe \"quoted\".sim";
    Write_Bytes(odd_name, f.Fw);
    Simulator sim(f.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result r =
        Run_Update_Tool(f.Dir, {sim.Port, "--json", "8", "FW", "NO", "NO", "NO", odd_name, f.Project, "--log", f.Dir / "l.jsonl"});
    sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Err, "INIT : OK (250000 bit/s)\n")) << r.Err;
    std::string error;
    const std::vector<QJsonObject> events = Json_Objects(r.Out, error);
    EXPECT_EQ(error, "");
    // With --json, the human-readable lines go to standard error and standard output holds only
    // events.
    ASSERT_GE(events.size(), 5u);
    std::string sequence;
    for (const QJsonObject& e : events) {
        const std::string kind = Text(e, "event");
        if (kind == "status") sequence += Text(e, "step") + ":" + Text(e, "status") + " ";
        else if (kind == "progress") sequence += std::to_string(Number(e, "percent")) + " ";
        else sequence += kind + " ";
    }
    EXPECT_EQ(sequence, "init:Waiting... firmware:Waiting... project:Not Used init:OK firmware:Compare in Progress... "
                        "compare firmware:Write in Progress... 10 20 30 40 50 60 70 80 90 100 firmware:OK result ");
    // The fourth event is "init:OK" in the sequence above, the one that carries the bit rate.
    EXPECT_EQ(Number(events[3], "bit_rate"), 250000);
    const QJsonObject& result = events.back();
    EXPECT_EQ(Number(result, "exit_code"), 0);
    EXPECT_TRUE(result.value("success").toBool());
    const QJsonObject file = result.value("files").toArray()[0].toObject();
    // Each invalid byte of the name comes out as U+FFFD, whose UTF-8 bytes are EF BF BD.
    EXPECT_EQ(Text(file, "path"), f.Dir / "fw \xEF\xBF\xBD\xEF\xBF\xBD \"quoted\".sim");
    EXPECT_EQ(Text(file, "sha256"), Sha256_Of(f.Fw));
    // The log file of --log holds the same record.
    const auto log = Json_Objects(Read_Bytes(f.Dir / "l.jsonl"), error);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(Text(log[0], "start"), Text(result, "start"));
    // With --log given, the workspace's default log is not written at all.
    EXPECT_FALSE(std::filesystem::exists(Default_Log(f.Dir)));
}

TEST(ProductionLine, RepeatRunsOneDeviceAfterAnotherFromStandardInput)
{
    Files f;
    // The first device is updated (five blocks and the record); the line closes during the second.
    Simulator sim(f.Dir, {"--close-after", "8"});
    ASSERT_TRUE(sim.Ready());
    // One newline on standard input answers the prompt for a second device after the first run.
    Write_Bytes(f.Dir / "enter.txt", "\n");
    const Tool_Result r = Run_Update_Tool(f.Dir, {"--repeat", sim.Port, "8", "FW", "NO", "NO", "NO", f.Firmware, f.Project},
                                          120, "--batch", f.Dir / "enter.txt");
    sim.Stop();
    // The exit code of the last, failed run is the code of the whole --repeat.
    EXPECT_EQ(r.Code, 3) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "RUN 1 : OK\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "RUN 2 : FAILED, exit code 3 (the port or the adapter failed)\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "SUMMARY : 2 runs, 1 passed, 1 failed\n")) << r.Out;
    std::string error;
    const auto log = Json_Objects(Read_Bytes(Default_Log(f.Dir)), error);
    ASSERT_EQ(log.size(), 2u) << error;
    EXPECT_EQ(Number(log[0], "exit_code"), 0);
    EXPECT_EQ(Number(log[1], "exit_code"), 3);
    EXPECT_TRUE(Contains(Text(log[1], "error"), "error (Error: ")) << Text(log[1], "error");
}

TEST(ProductionLine, TraceOfABlockMatchesWhatTheSimulatorReceived)
{
    Files f;
    Simulator sim(f.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result r =
        Run_Update_Tool(f.Dir, {sim.Port, "8", "FW", "NO", "NO", "NO", f.Firmware, f.Project, "--trace", f.Dir / "trace.txt"});
    sim.Stop();
    ASSERT_EQ(r.Code, 0) << r.Out << r.Err;

    std::string traced, received;
    std::vector<std::string> traced_lines;
    // Optional padding, seconds with three decimals, a direction mark, then the escaped payload.
    const std::regex entry(R"( *([0-9]+\.[0-9]{3}) ([<>]) (.*))");
    double last = -1;
    for (const std::string& line : Lines(Read_Bytes(f.Dir / "trace.txt"))) {
        // Lines starting with "# " are headers and carry no traffic.
        if (line.rfind("# ", 0) == 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
        // Timestamps never go back; last starts at -1, so the first entry always passes.
        EXPECT_GE(std::stod(m[1]), last);
        last = std::stod(m[1]);
        // Only '>' entries, the bytes the tool sent, are compared with what the simulator
        // received.
        if (m[2] == ">") {
            traced += Unescape(m[3]);
            traced_lines.push_back(Unescape(m[3]));
        }
    }
    // In can_sim's log, "> " marks bytes it received, escaped the same way as the trace.
    for (const std::string& line : Lines(Read_Bytes(f.Dir / "sim.log")))
        if (line.rfind("> ", 0) == 0) received += Unescape(line.substr(2));
    // Byte for byte what reached the simulator, in the same order.
    EXPECT_EQ(traced, received);

    // The second block of the firmware: its 18 data frames and the end frame, one entry each.
    std::string block;
    for (int k = 0; k < 18; ++k) {
        char id[16];
        // Frame IDs step by 8 from 22055000, so the 18th (k = 17) is 22055088.
        std::snprintf(id, sizeof id, "%08X", 0x22055000 + 8 * k);
        block += std::string("SEND_PACKET=") + id;
    }
    std::string ids;
    bool in_block = false;
    for (const std::string& line : traced_lines) {
        // The first frame carries "00008040" (node, address), its characters as 3030303030343038.
        if (line.rfind("SEND_PACKET=220550003030303030343038", 0) == 0) in_block = true;
        if (!in_block) continue;
        // The first 20 characters are "SEND_PACKET=" and the eight hex digits of the frame ID, so
        // the data after them is not compared.
        ids += line.substr(0, 20);
        // The frame with ID 220559FE ends the block; nothing after it is collected.
        if (line.rfind("SEND_PACKET=220559FE", 0) == 0) break;
    }
    EXPECT_EQ(ids, block + "SEND_PACKET=220559FE") << ids;
    // Also checks that the simulator received the block's first frame, not just that the trace
    // recorded it.
    EXPECT_TRUE(Contains(received, "SEND_PACKET=220550003030303030343038"));
}
