// An update against a device that already holds some or all of what it sends, and a bit-rate
// search that starts with the rate the log or the image names; the frame trace in the CAN
// tools' log format. Against can_sim in real time; its memory dump and write count show what
// was written.
#include "Json_Lines.h"
#include "Programs.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// What a write leaves: the file, then zeros to the end of the block after its last byte.
std::string Padded(const std::string& file) { return file + std::string(64 - file.size() % 64, '\0'); }

std::string Summary_Value(const std::string& summary, const std::string& key)
{
    const std::size_t at = summary.find("\n" + key + " ");
    if (at == std::string::npos) return "?";
    const std::size_t from = at + key.size() + 2;
    return summary.substr(from, summary.find('\n', from) - from);
}

// The files of an update, and what to start can_sim's device with.
struct Device {
    Temp_Dir Dir;
    std::string Firmware = Dir / "zer20958.sim", Project = Dir / "proj/";
    const std::string Fw = Pattern_Bytes(300, 1), Pg = Parameter_Image(3), Polls = Pattern_Bytes(96, 3);

    Device()
    {
        Write_Bytes(Firmware, Fw);
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Project + "bank_PG.bin", Pg);
        Write_Bytes(Project + "bank_Polls.bin", Polls);
    }
    // can_sim options that load `fw`, `pg`, `polls` (as the device's memory holds them) and the
    // firmware record of the file (not of `fw`).
    std::vector<std::string> Holding(const std::string& fw, const std::string& pg, const std::string& polls,
                                     std::vector<std::string> options = {})
    {
        std::uint32_t sum = 0;
        for (char c : Fw) sum += static_cast<unsigned char>(c);
        Write_Bytes(Dir / "held_record.bin", Le32(0x8000) + Le32(0x8000 + static_cast<std::uint32_t>(Fw.size())) + Le32(sum));
        Write_Bytes(Dir / "held_fw.bin", fw);
        Write_Bytes(Dir / "held_pg.bin", pg);
        Write_Bytes(Dir / "held_polls.bin", polls);
        options.insert(options.end(), {"--load", "8000:" + Dir / "held_fw.bin", "--load", "78100:" + Dir / "held_record.bin",
                                       "--load", "68000:" + Dir / "held_pg.bin", "--load", "50000:" + Dir / "held_polls.bin"});
        return options;
    }
    std::vector<std::string> Holding_All(std::vector<std::string> options = {})
    {
        return Holding(Padded(Fw), Padded(Pg), Padded(Polls), std::move(options));
    }
    std::string Region(std::uint32_t address) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "dump/region_%06X.bin", address);
        return Read_Bytes(Dir / name);
    }
    std::vector<std::string> Args(const Simulator& sim, const char* index, const char* fw, const char* fr,
                                  const char* pw, const char* pr) const
    {
        return {sim.Port, index, fw, fr, pw, pr, Firmware, Project};
    }
};

std::string Flip(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
    return bytes;
}
}

TEST(SkipAndScanE2E, DeviceThatHoldsEverythingGetsNothingWritten)
{
    Device d;
    Simulator sim(d.Dir, d.Holding_All());
    ASSERT_TRUE(sim.Ready());
    const Tool_Result r = Run_Update_Tool(d.Dir, d.Args(sim, "8", "FW", "FR", "PW", "PR"));
    const std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Compare in Progress...\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : OK (already on the device)\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "PROJECT : OK (already on the device)\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "SKIPPED : zer20958.sim is already on the device (320 bytes compared, all equal): not written\n"));
    EXPECT_TRUE(Contains(r.Out, "SKIPPED : bank_PG.bin is already on the device (2112 bytes compared, all equal): not written\n"));
    EXPECT_TRUE(Contains(r.Out, "SKIPPED : bank_Polls.bin is already on the device (128 bytes compared, all equal): not written\n"));
    EXPECT_FALSE(Contains(r.Out, "Write in Progress")) << r.Out;
    // Nothing written, the memory as it was, and the application started again.
    EXPECT_EQ(Summary_Value(summary, "writes"), "0") << summary;
    EXPECT_EQ(d.Region(0x8000), Padded(d.Fw));
    EXPECT_EQ(d.Region(0x68000), Padded(d.Pg));
    EXPECT_EQ(d.Region(0x50000), Padded(d.Polls));
    EXPECT_EQ(Summary_Value(summary, "app_starts"), "1") << summary;

    std::string error;
    const std::vector<QJsonObject> log = Json_Objects(Read_Bytes(Default_Log(d.Dir)), error);
    ASSERT_EQ(log.size(), 1u) << error;
    std::string steps;
    for (const QJsonValue& v : log[0].value("steps").toArray())
        steps += Text(v.toObject(), "step") + "=" + Text(v.toObject(), "code") + " ";
    EXPECT_EQ(steps, "init=ok firmware=skipped project=skipped ");
    const QJsonArray compared = log[0].value("compared").toArray();
    ASSERT_EQ(compared.size(), 3);
    const char* images[] = {"firmware", "bank_PG.bin", "bank_Polls.bin"};
    const long long bytes[] = {320, 2112, 128};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject c = compared[i].toObject();
        EXPECT_EQ(Text(c, "image"), images[i]);
        EXPECT_EQ(Text(c, "result"), "skipped, equal");
        EXPECT_EQ(Number(c, "bytes"), bytes[i]);
        EXPECT_EQ(Number(c, "compared"), bytes[i]);
    }
    EXPECT_EQ(Text(log[0], "bit_rate_source"), "given");
    EXPECT_EQ(Number(log[0], "exit_code"), 0);
}

TEST(SkipAndScanE2E, AnyDifferenceWritesTheWholeImage)
{
    // The device's firmware record matches the file in every case, so only the area decides.
    const struct {
        const char* name;
        std::size_t at;  // in the padded firmware: the first, a middle and the last byte, and padding
    } cases[] = {{"first byte", 0}, {"middle byte", 150}, {"last byte", 299}, {"padding of the last block", 310}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        Simulator sim(d.Dir, d.Holding(Flip(Padded(d.Fw), c.at), Padded(d.Pg), Padded(d.Polls)));
        ASSERT_TRUE(sim.Ready());
        const Tool_Result r = Run_Update_Tool(d.Dir, d.Args(sim, "8", "FW", "NO", "PW", "NO"));
        const std::string summary = sim.Stop();
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
        char offset[16];
        std::snprintf(offset, sizeof offset, "0x%04zX", c.at);
        EXPECT_TRUE(Contains(r.Out, std::string("COMPARE : zer20958.sim differs from the device at offset ") + offset)) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Write in Progress...\n")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "FIRMWARE : OK\n")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "PROJECT : OK (already on the device)\n")) << r.Out;
        // Every block of the firmware and its record, nothing else.
        EXPECT_EQ(Summary_Value(summary, "writes"), std::to_string(300 / 64 + 1 + 1)) << summary;
        EXPECT_EQ(d.Region(0x8000), Padded(d.Fw));
    }
}

TEST(SkipAndScanE2E, ARecordOrAnImageThatDiffersIsWrittenTheRestIsNot)
{
    Device d;
    // The device's record is of another firmware; its area holds this one. The request image
    // differs in the padding of its last block, the parameter image is equal.
    std::string fw = Padded(d.Fw);
    Simulator sim(d.Dir, d.Holding(fw, Padded(d.Pg), Flip(Padded(d.Polls), 100)));
    ASSERT_TRUE(sim.Ready());
    std::string other = d.Fw;
    other[7] = static_cast<char>(other[7] + 1);  // its sum is one more: the record no longer matches
    Write_Bytes(d.Firmware, other);
    const Tool_Result r = Run_Update_Tool(d.Dir, d.Args(sim, "8", "FW", "FR", "PW", "PR"));
    const std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "COMPARE : zer20958.sim differs from the device's firmware record: writing it\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "SKIPPED : bank_PG.bin is already on the device")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "COMPARE : bank_Polls.bin differs from the device at offset 0x0064 (file 0x00, device 0x40)")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n")) << r.Out;
    EXPECT_EQ(Summary_Value(summary, "writes"), std::to_string((300 / 64 + 1) + 1 + (96 / 64 + 1))) << summary;
    EXPECT_EQ(d.Region(0x8000), Padded(other));
    EXPECT_EQ(d.Region(0x50000), Padded(d.Polls));
}

TEST(SkipAndScanE2E, ForceWriteWritesWhatTheDeviceHolds)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named form" : "positional form");
        Device d;
        Simulator sim(d.Dir, d.Holding_All());
        ASSERT_TRUE(sim.Ready());
        const std::vector<std::string> args =
            named ? std::vector<std::string>{"--port", sim.Port, "--bitrate", "250k", "--firmware", d.Firmware,
                                             "--project", d.Project, "--no-readback", "--force-write"}
                  : std::vector<std::string>{sim.Port, "8", "FW", "NO", "PW", "NO", d.Firmware, d.Project, "--force-write"};
        const Tool_Result r = Run_Update_Tool(d.Dir, args);
        const std::string summary = sim.Stop();
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
        EXPECT_FALSE(Contains(r.Out, "Compare in Progress")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "FIRMWARE : OK\n")) << r.Out;
        EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n")) << r.Out;
        EXPECT_EQ(Summary_Value(summary, "writes"), std::to_string((300 / 64 + 1) + 1 + 33 + (96 / 64 + 1))) << summary;
        EXPECT_TRUE(Contains(Read_Bytes(Default_Log(d.Dir)), "\"force_write\":true"));
    }
}

TEST(SkipAndScanE2E, AReadFaultDuringTheComparisonNeverLeadsToASkip)
{
    // Every read answer short of a frame: nothing can be compared. The first read answer with a
    // flipped bit: the record looks different.
    const struct {
        const char* name;
        std::vector<std::string> fault;
        const char* said;
    } cases[] = {{"answers cut short", {"--drop-reads", "1"}, "COMPARE : zer20958.sim could not be compared with the device ("},
                 {"a flipped bit", {"--flip-read", "1"}, "COMPARE : zer20958.sim differs from the device's firmware record"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        Simulator sim(d.Dir, d.Holding_All(c.fault));
        ASSERT_TRUE(sim.Ready());
        const Tool_Result r = Run_Update_Tool(d.Dir, d.Args(sim, "8", "FW", "NO", "NO", "NO"));
        const std::string summary = sim.Stop();
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
        EXPECT_TRUE(Contains(r.Out, c.said)) << r.Out;
        EXPECT_FALSE(Contains(r.Out, "already on the device")) << r.Out;
        EXPECT_EQ(Summary_Value(summary, "writes"), std::to_string(300 / 64 + 1 + 1)) << summary;
    }
}

TEST(SkipAndScanE2E, ScanStartsWithTheLogsRateThenTheImages)
{
    Device d;
    Simulator sim(d.Dir, {"--app-rate", "50000"});
    ASSERT_TRUE(sim.Ready());
    // No log yet, and an image that names no rate of the list: 20000 first, then 50000.
    Tool_Result r = Run_Update_Tool(d.Dir, {"-v", "--port", sim.Port, "--firmware", d.Firmware});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "SEARCH : trying 20000 bit/s\nSEARCH : trying 50000 bit/s\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "INIT : OK (50000 bit/s, found by the scan)\n")) << r.Out;
    // The log remembers the adapter's rate: it is tried first, and alone.
    r = Run_Update_Tool(d.Dir, {"-v", "--port", sim.Port, "--firmware", d.Firmware});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(Count(r.Out, "SEARCH : trying"), 1) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "SEARCH : trying 50000 bit/s\n")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "INIT : OK (50000 bit/s, from the log)\n")) << r.Out;
    sim.Stop();
    std::string error;
    const std::vector<QJsonObject> log = Json_Objects(Read_Bytes(Default_Log(d.Dir)), error);
    ASSERT_EQ(log.size(), 2u) << error;
    EXPECT_EQ(Text(log[0], "bit_rate_source"), "scan");
    EXPECT_EQ(Text(log[1], "bit_rate_source"), "log");

    // Without a log, the parameter image's CAN bit rate comes first.
    Device e;
    std::string pg = Parameter_Image(3);
    pg.replace(0, 4, Le32(125000));
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 2044; ++i) sum += static_cast<unsigned char>(pg[i]);
    pg.replace(2044, 4, Le32(sum));
    Write_Bytes(e.Project + "bank_PG.bin", pg);
    Simulator sim2(e.Dir, {"--app-rate", "125000"});
    ASSERT_TRUE(sim2.Ready());
    r = Run_Update_Tool(e.Dir, {"-v", "--no-log", "--port", sim2.Port, "--project", e.Project});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(Count(r.Out, "SEARCH : trying"), 1) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "INIT : OK (125000 bit/s, from the image)\n")) << r.Out;
}

TEST(SkipAndScanE2E, FrameTraceIsACandumpLog)
{
    Device d;
    Simulator sim(d.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result r = Run_Update_Tool(
        d.Dir, {d.Args(sim, "8", "FW", "FR", "NO", "NO")[0], "8", "FW", "FR", "NO", "NO", d.Firmware, d.Project,
                "--trace", d.Dir / "frames.log", "--trace-format", "candump"});
    sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    std::istringstream in(Read_Bytes(d.Dir / "frames.log"));
    const std::regex line(R"(\((\d+)\.(\d{6})\) can0 ([0-9A-F]{3}|[0-9A-F]{8})#((?:[0-9A-F]{2}){0,8}))");
    int lines = 0, data = 0, ends = 0, boot_loader = 0;
    long long last_s = 0;
    std::string last_id;
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        ++lines;
        EXPECT_GE(std::stoll(m[1]), last_s);
        last_s = std::stoll(m[1]);
        const std::string id = m[3];
        // Each frame on the bus once: the adapter's report of an end frame it sent is not another.
        EXPECT_FALSE(id == "020559FE" && last_id == id) << text;
        last_id = id;
        // Sent: the boot request, the messages' data and end frames; received: the boot loader's.
        if (id.size() == 8 && id.compare(0, 5, "02055") == 0 && id < "020559FE") ++data;
        if (id == "020559FE") ++ends;
        if (id == "020559FF" && m[4].length() == 16) ++boot_loader;
    }
    EXPECT_GT(lines, 0);
    // The firmware of 300 bytes goes out in 5 blocks of 18 data frames and is read back in 5
    // answers of 16 frames; every message ends with its end frame.
    EXPECT_GE(data, 18 * 5);
    EXPECT_GE(ends, 5 + 5);
    EXPECT_GE(boot_loader, 16 * 5);
}
