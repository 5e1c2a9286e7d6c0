// The bytes on the wire of the update tool's runs without a window, scenario by scenario, as
// an earlier build sent and received them (Wire_Record.h): an update with read-back, a verify,
// a read, a bit-rate scan, a device that ignores the boot request, blocks refused or answered
// badly until they pass, and a block refused until its attempts run out.
#include "Wire_Record.h"

#include <gtest/gtest.h>

namespace {
std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// The files of the scenarios, and the options that start the device as an update left it.
struct Scenario_Files {
    Temp_Dir Dir;
    std::string Firmware = Dir / "zer20958.sim", Project = Dir / "proj/", Out = Dir / "out/";
    const std::string Fw = Pattern_Bytes(300, 1), Pg = Parameter_Image(3), Polls = Pattern_Bytes(96, 3);

    Scenario_Files()
    {
        Write_Bytes(Firmware, Fw);
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Project + "bank_PG.bin", Pg);
        Write_Bytes(Project + "bank_Polls.bin", Polls);
        std::uint32_t sum = 0;
        for (char c : Fw) sum += static_cast<unsigned char>(c);
        Write_Bytes(Dir / "record.bin", Le32(0x8000) + Le32(0x8000 + static_cast<std::uint32_t>(Fw.size())) + Le32(sum));
    }
    std::vector<std::string> Loaded() const
    {
        return {"--load", "8000:" + Firmware, "--load", "78100:" + Dir / "record.bin", "--load",
                "68000:" + Project + "bank_PG.bin", "--load", "50000:" + Project + "bank_Polls.bin"};
    }
};

struct Scenario {
    const char* Name;
    std::vector<std::string> Sim_Options;
    bool Loaded;                     // the device holds the files before the run
    const char* Mode;                // --batch, --verify, --read
    std::vector<std::string> Args;   // after the port; <fw>, <proj> and <out> stand for the files
    int Exit;
};

std::string Tool()
{
    const std::string chosen = Wire_Env("WIRE_TOOL");
    return chosen.empty() ? std::string(BIN_DIR) + "/CAN_20958_Update" : chosen;
}
}

TEST(WireRecord, RunsWithoutAWindowSendAndReceiveTheRecordedBytes)
{
    // The runs that write do so without the comparison before each write (--force-write), as the
    // recorded build wrote.
    const Scenario scenarios[] = {
        {"update", {}, false, "--batch", {"8", "FW", "FR", "PW", "PR", "<fw>", "<proj>", "--force-write"}, 0},
        {"verify", {}, true, "--verify", {"8", "<fw>", "<proj>"}, 0},
        {"read", {}, true, "--read", {"8", "<out>"}, 0},
        {"scan", {"--app-rate", "50000"}, false, "--batch", {"0", "NO", "NO", "PW", "NO", "-", "<proj>", "--force-write"}, 0},
        {"ignored_boot_request", {"--ignore-boot"}, false, "--batch", {"8", "NO", "NO", "PW", "NO", "-", "<proj>"}, 4},
        {"retries", {"--refuse-writes", "3", "--corrupt-reads", "4", "--drop-reads", "5"}, false, "--batch",
         {"8", "FW", "FR", "PW", "PR", "<fw>", "<proj>", "--force-write"}, 0},
        {"refused_block", {"--refuse-writes", "1"}, false, "--batch",
         {"8", "NO", "NO", "PW", "PR", "-", "<proj>", "--force-write"}, 1},
    };
    Wire_Records records(WIRE_RECORDS);
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.Name);
        Scenario_Files f;
        std::vector<std::string> options = Wire_Records::Timing_Options(f.Dir);
        options.insert(options.end(), s.Sim_Options.begin(), s.Sim_Options.end());
        if (s.Loaded) {
            const std::vector<std::string> loaded = f.Loaded();
            options.insert(options.end(), loaded.begin(), loaded.end());
        }
        Simulator sim(f.Dir, options);
        ASSERT_TRUE(sim.Ready());
        std::vector<std::string> args = {Tool(), s.Mode, sim.Port};
        for (const std::string& a : s.Args)
            args.push_back(a == "<fw>" ? f.Firmware : a == "<proj>" ? f.Project : a == "<out>" ? f.Out : a);
        args.insert(args.end(), {"--workspace", f.Dir / "ws", "--no-log"});
        const pid_t pid = Spawn(args, f.Dir / "tool.out", f.Dir / "tool.err");
        const int code = Wait_Exit(pid, 300);
        sim.Stop();
        EXPECT_EQ(code, s.Exit) << Read_Bytes(f.Dir / "tool.out") << Read_Bytes(f.Dir / "tool.err");
        const std::string problems = records.Check(s.Name, Read_Sim_Log(f.Dir / "sim.log"), f.Dir);
        EXPECT_EQ(problems, "");
    }
}
