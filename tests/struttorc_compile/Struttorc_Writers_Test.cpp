// struttorc's writes when more is going on than one run: several runs on one table at once,
// links planted beside the files, outputs that are pipes or links, input that never ends.
#include "Run_Struttorc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>

using namespace config_test;

namespace {

// A run that may not end by itself: its exit code, or -1 when it had to be killed after
// `timeout_s`.
struct Process {
    pid_t pid = -1;
    std::filesystem::path out, err;
};

Process Start(const Temp_Folder& scratch, const std::string& tag, std::vector<std::string> args,
              const std::string& input = "/dev/null")
{
    args.insert(args.begin(), STRUTTORC_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Process p{-1, scratch / (tag + ".out"), scratch / (tag + ".err")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

int Finish(const Process& p, int timeout_s = 60)
{
    if (p.pid < 0) return -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    int status = 0;
    while (::waitpid(p.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(p.pid, SIGKILL);
            ::waitpid(p.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Names_In(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Csv_Of(int n)
{
    std::string csv = "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n";
    for (int row = 0; row < 40 + n * 30; ++row)
        csv += std::to_string(row + 1) + ",0," + std::to_string(n + 1) + ",0,2,4,1000,3,writer " + std::to_string(n) + "\r\n";
    return csv;
}

// Many imports of one table at once: each reports success, and the table is always one of
// them whole, never a mix, with no temporary file left behind.
TEST(Struttorc_Writers, ConcurrentImportsEachWriteTheirTableWhole)
{
    constexpr int Writers = 8;
    Temp_Folder scratch, conf, reference;
    std::vector<std::string> tables;
    for (int n = 0; n < Writers; ++n) {
        const std::string csv = (scratch / ("t" + std::to_string(n) + ".csv")).string();
        Write_Text(csv, Csv_Of(n));
        ASSERT_EQ(Run_Struttorc(scratch, {"import", reference.Path().string(), "read", csv}).exit_code, 0);
        tables.push_back(Read_Text(reference / "var.xml"));
    }
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Process> runs;
        for (int n = 0; n < Writers; ++n)
            runs.push_back(Start(scratch, "r" + std::to_string(n),
                                 {"import", conf.Path().string(), "read", (scratch / ("t" + std::to_string(n) + ".csv")).string()}));
        for (const Process& p : runs) EXPECT_EQ(Finish(p), 0) << Read_Text(p.err);
        EXPECT_NE(std::find(tables.begin(), tables.end(), Read_Text(conf / "var.xml")), tables.end());
        EXPECT_EQ(Names_In(conf.Path()), std::vector<std::string>{"var.xml"});
    }
}

// Links planted at the names the writers once used for their temporary files lead nowhere:
// the file they point to stays as it is and the tables stay regular files.
TEST(Struttorc_Writers, PlantedLinksAreNeverWrittenThrough)
{
    Temp_Folder scratch, conf;
    Write_Text(scratch / "victim", "precious");
    for (const char* name : {"var.xml.tmp~", "var2.xml.tmp~", "ParGen.xml.tmp~"})
        std::filesystem::create_symlink(scratch / "victim", conf / name);
    Write_Text(scratch / "t.csv", Csv_Of(0));
    const Run_Result imported = Run_Struttorc(scratch, {"import", conf.Path().string(), "read", (scratch / "t.csv").string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    ASSERT_EQ(Run_Struttorc(scratch, {"compile", conf.Path().string()}).exit_code, 0);
    const Run_Result rebuilt = Run_Struttorc(scratch, {"decompile", "--force", (conf / "bin" / "bank_PG.bin").string(),
                                                       (conf / "bin" / "bank_Polls.bin").string(), conf.Path().string()});
    ASSERT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
    EXPECT_EQ(Read_Text(scratch / "victim"), "precious");
    for (const char* name : {"var.xml", "var2.xml", "ParGen.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(conf / name))) << name;
}

// Export to what the user names: a pipe another program reads is written as a stream and
// stays a pipe; a link leads to its file; a file keeps the permissions its owner gave it.
TEST(Struttorc_Writers, ExportWritesPipesAndLinksAndKeepsPermissions)
{
    Temp_Folder scratch, conf;
    Write_Text(conf / "var.xml", Request_Xml(
        R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)"));
    const std::string csv = "\xEF\xBB\xBF"  // the byte-order mark every export starts with
                            "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n"
                            "0x181,0,1,0,2,4,1000,3,Temp\r\n";
    auto run = [&](const std::filesystem::path& target) {
        return Run_Struttorc(scratch, {"export", conf.Path().string(), "read", target.string()});
    };

    // The reading end is open before the export starts, so that nothing waits on the other.
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    const int reader = ::open((scratch / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(run(scratch / "fifo").exit_code, 0);
    std::string received;
    char piece[4096];
    for (ssize_t n; (n = ::read(reader, piece, sizeof piece)) > 0;) received.append(piece, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(received, csv);
    EXPECT_TRUE(std::filesystem::is_fifo(scratch / "fifo"));

    Write_Text(scratch / "kept.csv", "old");
    std::filesystem::create_symlink("kept.csv", scratch / "link.csv");
    EXPECT_EQ(run(scratch / "link.csv").exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.csv"));
    EXPECT_EQ(Read_Text(scratch / "kept.csv"), csv);

    Write_Text(scratch / "private.csv", "old");
    std::filesystem::permissions(scratch / "private.csv", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(run(scratch / "private.csv").exit_code, 0);
    EXPECT_EQ(Read_Text(scratch / "private.csv"), csv);
    EXPECT_EQ(std::filesystem::status(scratch / "private.csv").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::filesystem::create_symlink("/dev/null", scratch / "null");
    EXPECT_EQ(run(scratch / "null").exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "null"));
}

// What export refuses: a pipe that no program reads from (it would wait forever), and the
// configuration's own files, whatever path, link or letter case leads to them.
TEST(Struttorc_Writers, ExportRefusesAnUnreadPipeAndTheConfigurationsOwnFiles)
{
    Temp_Folder scratch, conf;
    const std::string var = Request_Xml(
        R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)");
    Write_Text(conf / "var.xml", var);
    ASSERT_EQ(Run_Struttorc(scratch, {"compile", conf.Path().string()}).exit_code, 0);
    const std::string pg = Read_Text(conf / "bin" / "bank_PG.bin");
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(conf / "var.xml", scratch / "link.csv");
    const struct {
        const char* name;
        std::filesystem::path target;
        std::string in_err;
    } cases[] = {
        {"a pipe that no program reads", scratch / "fifo", "no program reads from this pipe"},
        {"its own var.xml", conf / "var.xml", "is the configuration's own file"},
        {"a link to it", scratch / "link.csv", "is the configuration's own file"},
        {"another path to it", conf / ".." / conf.Path().filename() / "var.xml", "is the configuration's own file"},
        {"its var2.xml, not there yet, in capitals", conf / "VAR2.XML", "is the configuration's own file"},
        {"its parameters", conf / "ParGen.xml", "is the configuration's own file"},
        {"an image", conf / "bin" / "bank_PG.bin", "is the configuration's own file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Process p = Start(scratch, "export", {"export", conf.Path().string(), "read", c.target.string()});
        EXPECT_EQ(Finish(p, 20), 1);
        EXPECT_NE(Read_Text(p.err).find(c.in_err), std::string::npos) << Read_Text(p.err);
    }
    EXPECT_EQ(Read_Text(conf / "var.xml"), var);
    EXPECT_EQ(Read_Text(conf / "bin" / "bank_PG.bin"), pg);
    EXPECT_EQ(Names_In(conf.Path()), (std::vector<std::string>{"bin", "var.xml"}));
    EXPECT_TRUE(std::filesystem::is_fifo(scratch / "fifo"));
}

// A run ended by a signal while its temporary file is there (caught there: the test stops it as
// the file appears) removes that file first, whichever signal ended it.
TEST(Struttorc_Writers, ASignalDuringImportLeavesNoTemporaryFile)
{
    Temp_Folder scratch, conf;
    std::string csv = "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n";
    for (int row = 1; row <= 500; ++row) csv += std::to_string(row) + ",0,1,0,2,4,1000,3," + std::string(200, 'm') + "\r\n";
    Write_Text(scratch / "t.csv", csv);
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const std::string& name : Names_In(conf.Path()))
            if (name.ends_with(".tmp~")) found.push_back(name);
        return found;
    };
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        bool caught = false;
        for (int attempt = 0; attempt < 40 && !caught; ++attempt) {
            const int watch = ::inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(::inotify_add_watch(watch, conf.Path().c_str(), IN_CREATE), 0);
            const Process p = Start(scratch, "import", {"import", conf.Path().string(), "read", (scratch / "t.csv").string()});
            pollfd ready{watch, POLLIN, 0};
            bool created = false;
            while (!created && ::poll(&ready, 1, 10000) == 1) {
                alignas(inotify_event) char events[4096];
                const ssize_t n = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    if (e->len > 0 && std::string(e->name).ends_with(".tmp~")) created = true;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            ::close(watch);
            if (created) ::kill(p.pid, SIGSTOP);
            caught = created && !temporaries().empty();
            if (caught) ::kill(p.pid, signal);
            ::kill(p.pid, SIGCONT);
            int status = 0;
            ::waitpid(p.pid, &status, 0);
            if (caught) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                EXPECT_EQ(temporaries(), std::vector<std::string>{});
            }
            for (const std::string& name : temporaries()) std::filesystem::remove(conf / name);
        }
        EXPECT_TRUE(caught) << "the import was never caught while its temporary file was there";
    }
}

// decompile --force checks every file before it replaces any: a folder in the place of
// var.xml leaves ParGen.xml and var2.xml as they were.
TEST(Struttorc_Writers, DecompileForceReplacesAllOrNone)
{
    Temp_Folder scratch, conf, out;
    Write_Text(scratch / "t.csv", Csv_Of(1));
    ASSERT_EQ(Run_Struttorc(scratch, {"import", conf.Path().string(), "read", (scratch / "t.csv").string()}).exit_code, 0);
    ASSERT_EQ(Run_Struttorc(scratch, {"compile", conf.Path().string()}).exit_code, 0);
    Write_Text(out / "ParGen.xml", "old ParGen");
    Write_Text(out / "var2.xml", "old var2");
    std::filesystem::create_directory(out / "var.xml");
    const Run_Result r = Run_Struttorc(scratch, {"decompile", "--force", (conf / "bin" / "bank_PG.bin").string(),
                                                 (conf / "bin" / "bank_Polls.bin").string(), out.Path().string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("var.xml\": it is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(Read_Text(out / "ParGen.xml"), "old ParGen");
    EXPECT_EQ(Read_Text(out / "var2.xml"), "old var2");
}

// Input that is refused is refused soon and never shown: standard input that never ends
// stops at the size limit, and a file that is no CSV is not quoted in the error.
TEST(Struttorc_Writers, ImportRefusalsEndSoonAndQuoteNothing)
{
    Temp_Folder scratch, conf;
    Write_Text(conf / "var.xml", Request_Xml(""));
    Write_Text(scratch / "shadow", "root:$6$secret-hash:19000:0:99999:7:::\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string in_err;
    } cases[] = {
        {"standard input without end", {"import", conf.Path().string(), "read", "-"}, "/dev/zero",
         "standard input holds more than 16777216 bytes"},
        {"a file that is no CSV", {"import", conf.Path().string(), "read", (scratch / "shadow").string()}, "/dev/null",
         "Error in CSV line 1!! Unknown column name in field 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Process p = Start(scratch, "refusal", c.args, c.input);
        EXPECT_EQ(Finish(p), 1);
        const std::string err = Read_Text(p.err);
        EXPECT_NE(err.find(c.in_err), std::string::npos) << err;
        EXPECT_EQ(err.find("secret"), std::string::npos) << err;
        EXPECT_EQ(Read_Text(conf / "var.xml"), Request_Xml(""));
    }
}

} // namespace
