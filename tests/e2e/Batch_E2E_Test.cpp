// The update tool in batch mode against the simulated adapter and device, in real time.
#include "Json_Lines.h"
#include "Programs.h"
#include "Project_Version.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include <unistd.h>

namespace {
// Plain substring test; an empty part is always found, so every check below passes a non-empty
// literal.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test builds its own Workspace in a new temporary folder, so runs never share files: a
// 300-byte firmware file and a project folder holding a parameter image and a request image.
struct Workspace {
    Temp_Dir Dir;
    std::string Firmware = Dir / "zer20958.sim";
    // The trailing slash lets `Project + "bank_PG.bin"` name a file inside the folder, and the
    // tool receives this same string as its project argument.
    std::string Project = Dir / "proj/";
    // These are the default contents; tests that need other contents overwrite the files after
    // construction.
    Workspace()
    {
        Write_Bytes(Firmware, Pattern_Bytes(300, 1));
        // The folder is made before the two bank files are written into it.
        std::filesystem::create_directory(Dir.Path / "proj");
        // Parameter_Image(3) states three requests, which matches the 96-byte request image below,
        // three 32-byte records; the row "count that does not match" shows that a mismatch is
        // refused.
        Write_Bytes(Project + "bank_PG.bin", Parameter_Image(3));
        Write_Bytes(Project + "bank_Polls.bin", Pattern_Bytes(96, 3));
    }
    // Positional order is port, bit-rate index, the four switches FW FR PW PR, firmware path, then
    // project folder. The first test shows that index "8" runs at 250000 bit/s, and the scan test
    // passes "0".
    std::vector<std::string> Args(const Simulator& sim, const char* index, const char* fw, const char* fr,
                                  const char* pw, const char* pr) const
    {
        return {sim.Port, index, fw, fr, pw, pr, Firmware, Project};
    }
    // Reads the simulator's dump of one memory region, named by six upper-case hex digits: 0x8000
    // gives dump/region_008000.bin.
    std::string Region(std::uint32_t address) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "dump/region_%06X.bin", address);
        return Read_Bytes(Dir / name);
    }
    // Walks the whole temporary folder, subfolders included, and reports false as soon as any file
    // ends in .b79.
    bool No_Copies_Left() const
    {
        for (auto& e : std::filesystem::recursive_directory_iterator(Dir.Path))
            if (e.path().extension() == ".b79") return false;
        return true;
    }
};
}

TEST(BatchE2E, FullRunAtFixedRate)
{
    Workspace ws;
    Simulator sim(ws.Dir, {});
    ASSERT_TRUE(sim.Ready());
    // All four steps are enabled, so this run writes and reads back both the firmware and the
    // project.
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    // Stop returns the simulator's summary text; it is taken before the checks so the summary
    // covers the whole run.
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "INIT : OK (250000 bit/s)\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Write in Progress...\n"));
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : OK\n"));
    EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n"));
    EXPECT_TRUE(Contains(r.Out, "PROGRESS : 100%\n"));
    // Device memory: each file followed by zeros up to its last whole block.
    EXPECT_EQ(ws.Region(0x8000), Pattern_Bytes(300, 1) + std::string(20, '\0'));
    // The expected lengths are each file rounded up past its size to the next 64-byte multiple:
    // 300 gives 320, five blocks; the 2048-byte parameter image gives 2112; 96 gives 128.
    EXPECT_EQ(ws.Region(0x68000), Parameter_Image(3) + std::string(64, '\0'));
    EXPECT_EQ(ws.Region(0x50000), Pattern_Bytes(96, 3) + std::string(32, '\0'));
    // The record's sum adds the 300 bytes as unsigned values in 32 bits, and its end is 0x8000 +
    // 0x12C, where 0x12C is 300.
    std::uint32_t sum = 0;
    for (char c : Pattern_Bytes(300, 1)) sum += static_cast<unsigned char>(c);
    char record[96];
    std::snprintf(record, sizeof record, "record start=0x00008000 end=0x0000812C sum=0x%08X\n", sum);
    EXPECT_TRUE(Contains(summary, record)) << summary;
    // One start means the application was launched once, after the project was written.
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
    EXPECT_TRUE(Contains(summary, "boot_request_rate 250000\n")) << summary;
    // The simulator found no malformed line or message on the link during the whole run.
    EXPECT_TRUE(Contains(summary, "rejected_lines 0\nrejected_messages 0\n")) << summary;
    EXPECT_TRUE(ws.No_Copies_Left());

    // The log's line for the run, read with a JSON parser of its own.
    std::string error;
    // The default log lives under the workspace folder, so a fresh folder holds only this run's
    // line; `error` stays empty when every line parses.
    const std::vector<QJsonObject> log = Json_Objects(Read_Bytes(Default_Log(ws.Dir)), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(log.size(), 1u);
    const QJsonObject& line = log[0];
    EXPECT_EQ(Text(line, "tool"), "CAN_20958_Update");
    EXPECT_EQ(Text(line, "version"), Project_Version);
    EXPECT_EQ(Text(line, "mode"), "batch");
    // The start time has milliseconds and a numeric UTC offset.
    EXPECT_TRUE(std::regex_match(Text(line, "start"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")))
        << Text(line, "start");
    // A real-time transfer of these files takes more than a second, so the duration must exceed
    // 1000 ms.
    EXPECT_GT(Number(line, "duration_ms"), 1000);
    // The buffer is zeroed, and one byte less than its size is passed, so the name stays
    // terminated even if it is cut short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(Text(line, "host"), host);
    EXPECT_EQ(Text(line, "port"), sim.Port);
    EXPECT_EQ(Text(line, "port_stable"), sim.Port);  // a pseudo-terminal has no /dev/serial/by-id name
    EXPECT_EQ(Number(line, "bit_rate"), 250000);
    const QJsonArray files = line.value("files").toArray();
    // Files are logged in the order firmware, parameter image, request image. The firmware's role
    // is "firmware", and each project file's role is its own name.
    const std::pair<const char*, std::string> expected_files[] = {
        {"firmware", ws.Firmware}, {"bank_PG.bin", ws.Project + "bank_PG.bin"}, {"bank_Polls.bin", ws.Project + "bank_Polls.bin"}};
    ASSERT_EQ(files.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject f = files[i].toObject();
        EXPECT_EQ(Text(f, "role"), expected_files[i].first);
        EXPECT_EQ(Text(f, "path"), expected_files[i].second);
        // Size and hash are computed from the file on disk, so the log must describe the exact
        // bytes that were sent.
        const std::string bytes = Read_Bytes(expected_files[i].second);
        EXPECT_EQ(Number(f, "size"), static_cast<long long>(bytes.size()));
        EXPECT_EQ(Text(f, "sha256"), Sha256_Of(bytes));
    }
    // Each step becomes "step=status " with a trailing space, so the expected string ends in one.
    std::string steps;
    for (const QJsonValue& v : line.value("steps").toArray())
        steps += Text(v.toObject(), "step") + "=" + Text(v.toObject(), "status") + " ";
    EXPECT_EQ(steps, "init=OK firmware=OK project=OK ");
    // With no read-back mismatch, the field is present and null.
    EXPECT_TRUE(line.value("first_difference").isNull());
    EXPECT_EQ(Number(line, "exit_code"), 0);
}

TEST(BatchE2E, ScanFindsDeviceAt20000)
{
    Workspace ws;
    // The device's application runs at 20000 bit/s, so the tool must find that rate by scanning.
    Simulator sim(ws.Dir, {"--app-rate", "20000"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "0", "FW", "NO", "NO", "NO"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(summary, "boot_request_rate 20000\n")) << summary;
    EXPECT_TRUE(Contains(summary, "app_starts 0\n")) << summary;  // no PW: the device is not started
    // Only the first 300 bytes are compared, because the region also holds the padding.
    EXPECT_EQ(ws.Region(0x8000).substr(0, 300), Pattern_Bytes(300, 1));
}

TEST(BatchE2E, RefusedAndCorruptedAnswersOfASlowDeviceRecover)
{
    Workspace ws;
    // The device refuses two writes, corrupts two read answers and answers slowly; the tool must
    // retry each of these and still end with exit code 0.
    Simulator sim(ws.Dir, {"--refuse-writes", "2", "--corrupt-reads", "2", "--slow", "30"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "NO", "NO", "PW", "PR"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n"));
    EXPECT_EQ(ws.Region(0x68000), Parameter_Image(3) + std::string(64, '\0'));
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
}

TEST(BatchE2E, SilentDeviceIsNotFound)
{
    Workspace ws;
    Simulator sim(ws.Dir, {"--silent"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    std::string summary = sim.Stop();
    // Exit code 4 is the code for a device that never answered, and the summary confirms that no
    // write reached it.
    EXPECT_EQ(r.Code, 4) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "INIT : Device Not Found\n")) << r.Out;
    EXPECT_FALSE(Contains(r.Out, "Write in Progress"));
    EXPECT_TRUE(Contains(summary, "writes 0\n")) << summary;
}

TEST(BatchE2E, AdapterUnpluggedMidTransferEndsWithError)
{
    Workspace ws;
    // The simulator closes the line after three transfers, so the firmware step cannot finish;
    // exit code 3 marks a failed link, and the error text goes to standard error.
    Simulator sim(ws.Dir, {"--close-after", "3"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    EXPECT_EQ(r.Code, 3) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Err, "ERROR : ")) << r.Err;
    EXPECT_TRUE(Contains(r.Err, " error (Error: ")) << r.Err;
    EXPECT_FALSE(Contains(r.Out, "FIRMWARE : OK"));
}

TEST(BatchE2E, ReadBackMismatchNamesTheOffsetAndBothBytes)
{
    Workspace ws;
    // The test expects the byte at device address 0x8010 to read back as the complement of what
    // was written, offset 0x10 from the firmware start at 0x8000.
    Simulator sim(ws.Dir, {"--bad-byte", "8010"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "NO", "NO"));
    std::string summary = sim.Stop();
    // Exit code 5 marks a read-back that differs from the file.
    EXPECT_EQ(r.Code, 5) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Error After Read\n")) << r.Out;
    // The expected byte texts are built from the file's byte at offset 0x10 and its bitwise
    // complement.
    unsigned char good = static_cast<unsigned char>(Pattern_Bytes(300, 1)[0x10]);
    char detail[96];
    std::snprintf(detail, sizeof detail, "first difference at offset 0x10: file 0x%02X, device 0x%02X", good,
                  static_cast<unsigned char>(~good));
    EXPECT_TRUE(Contains(r.Out, detail)) << r.Out;
    // A firmware that does not read back the same is not started: the boot loader stays for a second run.
    EXPECT_TRUE(Contains(summary, "app_starts 0\n")) << summary;
    EXPECT_TRUE(Contains(r.Out, "NOTE : The firmware was not written and verified completely: the device stays in its "
                                "boot loader"))
        << r.Out;
    EXPECT_TRUE(ws.No_Copies_Left());

    std::string error;
    const std::vector<QJsonObject> log = Json_Objects(Read_Bytes(Default_Log(ws.Dir)), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(log.size(), 1u);
    // The log keeps the first difference as its own object: the file, its area, the offset as a
    // number, and both bytes as "0xNN" text.
    const QJsonObject difference = log[0].value("first_difference").toObject();
    EXPECT_EQ(Text(difference, "file"), ws.Firmware);
    EXPECT_EQ(Text(difference, "area"), "firmware area");
    EXPECT_EQ(Number(difference, "offset"), 0x10);
    char bytes[2][8];
    std::snprintf(bytes[0], sizeof bytes[0], "0x%02X", good);
    std::snprintf(bytes[1], sizeof bytes[1], "0x%02X", static_cast<unsigned char>(~good));
    EXPECT_EQ(Text(difference, "file_byte"), bytes[0]);
    EXPECT_EQ(Text(difference, "device_byte"), bytes[1]);
    // Steps are logged as init, firmware, project, so index 1 is the firmware step; its reason is
    // the file path followed by the same detail text as the output.
    const QJsonObject firmware = log[0].value("steps").toArray()[1].toObject();
    EXPECT_EQ(Text(firmware, "status"), "Error After Read");
    EXPECT_EQ(Text(firmware, "reason"), ws.Firmware + ": " + detail);
    // The single note is the boot-loader note checked above.
    EXPECT_EQ(log[0].value("notes").toArray().size(), 1);
    EXPECT_EQ(Number(log[0], "exit_code"), 5);
}

TEST(BatchE2E, ArgumentsAndPortErrors)
{
    Workspace ws;
    // The test expects usage text and exit code 2 when neither FW nor PW is asked and only the
    // read-backs are, before any port is opened.
    Tool_Result nothing = Run_Update_Tool(ws.Dir, {"ttyUSB0", "8", "NO", "FR", "NO", "PR", "x", "y"});
    EXPECT_EQ(nothing.Code, 2);
    EXPECT_TRUE(Contains(nothing.Err, "usage:"));

    // A path that does not exist is a port error, exit code 3, not a usage error.
    Tool_Result missing = Run_Update_Tool(ws.Dir, {ws.Dir / "no_such_port", "8", "FW", "NO", "NO", "NO", ws.Firmware, ws.Project});
    EXPECT_EQ(missing.Code, 3);
    EXPECT_TRUE(Contains(missing.Err, "Cannot open serial port " + ws.Dir / "no_such_port" + ": no such device"))
        << missing.Err;

    // A regular file given as the port is refused as not a serial device.
    Tool_Result not_serial = Run_Update_Tool(ws.Dir, {ws.Firmware, "8", "FW", "NO", "NO", "NO", ws.Firmware, ws.Project});
    EXPECT_EQ(not_serial.Code, 3);
    EXPECT_TRUE(Contains(not_serial.Err, "not a serial device")) << not_serial.Err;
}

TEST(BatchE2E, FileThatBreaksARuleIsRefusedWithNothingSent)
{
    using File = std::optional<std::string>;  // nullopt: the workspace's good file
    // One row per rule: the files to replace, and the texts that must appear in the output.
    struct Row {
        const char* Name;
        File Firmware, Pg, Polls;
        std::vector<std::string> Parts;  // in the output, with the file's name
    };
    // One byte of an otherwise valid image is raised by one, so only the checksum rule fails.
    std::string bad_sum = Parameter_Image(3);
    bad_sum[2044] = static_cast<char>(bad_sum[2044] + 1);
    // The limits in the messages are one below each size tried: 0x48000 is 294912, 0x10100 is
    // 65792 and 0x18000 is 98304. Parameter_Image(1025) with 1025 records of 32 bytes keeps the
    // count matched, so only the 1024-record limit fails.
    const Row rows[] = {
        {"empty firmware", "", {}, {}, {"FIRMWARE : ", "zer20958.sim: the firmware file is empty (0 bytes"}},
        {"firmware whose padding reaches the request area", Pattern_Bytes(0x48000), {}, {},
         {"FIRMWARE : ", "zer20958.sim: 294912 bytes", "at most 294911 bytes"}},
        {"short parameter image", {}, Pattern_Bytes(100), {}, {"PROJECT : ", "bank_PG.bin: 100 bytes", "exactly 2048 bytes"}},
        {"parameter image past its area", {}, Pattern_Bytes(0x10100), {},
         {"bank_PG.bin: 65792 bytes", "at most 65791 bytes"}},
        {"wrong checksum", {}, bad_sum, {}, {"bank_PG.bin: wrong checksum"}},
        {"broken records", {}, {}, Pattern_Bytes(100), {"bank_Polls.bin: 100 bytes", "32-byte request records"}},
        {"too many records", {}, Parameter_Image(1025), Pattern_Bytes(1025 * 32),
         {"bank_Polls.bin: 32800 bytes", "at most 1024"}},
        {"request image past its area", {}, {}, Pattern_Bytes(0x18000), {"bank_Polls.bin: 98304 bytes", "at most 98303 bytes"}},
        {"count that does not match", {}, Parameter_Image(2), {}, {"bank_Polls.bin: 96 bytes", "request count of 2"}},
    };
    // Each row gets a fresh workspace and simulator, so a refused file cannot affect the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Workspace ws;
        // Only the files a row sets are replaced; the others keep the workspace's valid contents.
        if (row.Firmware) Write_Bytes(ws.Firmware, *row.Firmware);
        if (row.Pg) Write_Bytes(ws.Project + "bank_PG.bin", *row.Pg);
        if (row.Polls) Write_Bytes(ws.Project + "bank_Polls.bin", *row.Polls);
        Simulator sim(ws.Dir, {});
        ASSERT_TRUE(sim.Ready());
        Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
        std::string summary = sim.Stop();
        // Exit code 1 marks a refused file, and the refusal happens before the adapter is
        // initialized.
        EXPECT_EQ(r.Code, 1) << r.Out << r.Err;
        for (const std::string& part : row.Parts) EXPECT_TRUE(Contains(r.Out, part)) << part << "\n" << r.Out;
        EXPECT_TRUE(Contains(r.Out, "NOTE : Nothing was sent to the device.\n")) << r.Out;
        EXPECT_FALSE(Contains(r.Out, "INIT : OK"));
        // Not a byte crossed the line, and the device holds nothing it did not hold before.
        EXPECT_EQ(Read_Bytes(ws.Dir / "sim.log"), "");
        // No dumped region and no boot request show that the device was never reached.
        EXPECT_FALSE(Contains(summary, "region ")) << summary;
        EXPECT_TRUE(Contains(summary, "boot_requests 0\n")) << summary;
    }
}

TEST(BatchE2E, SmallestImagesStayInsideTheirAreas)
{
    Workspace ws;
    // The smallest inputs are a one-byte firmware, a parameter image with no requests, and an
    // empty request image.
    Write_Bytes(ws.Firmware, "\x5A");
    Write_Bytes(ws.Project + "bank_PG.bin", Parameter_Image(0));
    Write_Bytes(ws.Project + "bank_Polls.bin", "");  // no requests
    Simulator sim(ws.Dir, {});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    // Every written byte lies in one of the four places, each no longer than its padded file.
    EXPECT_TRUE(Contains(summary, "region 0x008000 64\nregion 0x050000 64\nregion 0x068000 2112\n"
                                  "region 0x078100 12\nrecord "))
        << summary;
    // One byte followed by 63 zeros fills a single 64-byte block.
    EXPECT_EQ(ws.Region(0x8000), "\x5A" + std::string(63, '\0'));
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
    EXPECT_TRUE(ws.No_Copies_Left());
}

TEST(BatchE2E, LineThatClosesDuringTheReadBackLeavesNoCopyAndTheBootLoader)
{
    Workspace ws;
    // 300 bytes: five blocks and the record are written, then the line closes in the read-back.
    Simulator sim(ws.Dir, {"--close-after", "8"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    std::string summary = sim.Stop();
    // The link fails during the read-back, so the run ends with exit code 3. The application is
    // not started, and no .b79 copy is left behind.
    EXPECT_EQ(r.Code, 3) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Read in Progress...\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Error\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "NOTE : The link to the adapter failed during a transfer")) << r.Out;
    EXPECT_TRUE(Contains(r.Err, "ERROR : ")) << r.Err;
    EXPECT_TRUE(Contains(summary, "app_starts 0\n")) << summary;
    EXPECT_TRUE(ws.No_Copies_Left());
}

TEST(BatchE2E, NamedOptionsQuietAndVerbose)
{
    // What a newcomer types: the options by name, the rate in bit/s, and only the result.
    Workspace ws;
    Simulator sim(ws.Dir, {});
    ASSERT_TRUE(sim.Ready());
    // The named form accepts the rate as "250k"; --no-readback skips both read-backs, and -q
    // reduces the output to the result lines alone.
    Tool_Result r = Run_Update_Tool(ws.Dir, {"--port", sim.Port, "--bitrate", "250k", "--firmware", ws.Firmware,
                                             "--project", ws.Project, "--no-readback", "-q"});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    // With -q, standard output is exactly one line per step and standard error stays empty.
    EXPECT_EQ(r.Out, "INIT : OK (250000 bit/s)\nFIRMWARE : OK\nPROJECT : OK\n");
    EXPECT_EQ(r.Err, "");
    std::string summary = sim.Stop();
    EXPECT_EQ(ws.Region(0x8000), Pattern_Bytes(300, 1) + std::string(20, '\0'));
    EXPECT_EQ(ws.Region(0x50000), Pattern_Bytes(96, 3) + std::string(32, '\0'));
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
    std::string error;
    const std::vector<QJsonObject> log = Json_Objects(Read_Bytes(Default_Log(ws.Dir)), error);
    ASSERT_EQ(log.size(), 1u) << error;
    std::string codes;
    // Each step also carries a short lower-case code, which is "ok" when the step succeeds.
    for (const QJsonValue& v : log[0].value("steps").toArray()) codes += Text(v.toObject(), "code") + " ";
    EXPECT_EQ(codes, "ok ok ok ");

    // -v names each bit rate the search tries and each block the device refused.
    Workspace verbose;
    // No --bitrate and no firmware are given, so the tool scans for the rate and writes only the
    // project, while 30 refused writes produce retry lines.
    Simulator slow(verbose.Dir, {"--app-rate", "50000", "--refuse-writes", "30"});
    ASSERT_TRUE(slow.Ready());
    r = Run_Update_Tool(verbose.Dir, {"--port", slow.Port, "--project", verbose.Project, "--no-readback", "-v"});
    slow.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    // The scan tries 20000 bit/s before 50000 bit/s and reports in the INIT line that the rate was
    // found by the scan.
    EXPECT_TRUE(Contains(r.Out, "SEARCH : trying 20000 bit/s\nSEARCH : trying 50000 bit/s\nINIT : OK (50000 bit/s, found by the scan)\n"))
        << r.Out;
    // A refused block is reported with its device address in six hex digits and the attempt count
    // out of 10.
    EXPECT_TRUE(Contains(r.Out, "RETRY : The device did not acknowledge the block at 0x068740: attempt 1 of 10 failed\n"))
        << r.Out;
}
