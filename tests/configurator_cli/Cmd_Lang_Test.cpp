/*
 * Runs the built struttorc program, whose path comes from STRUTTORC, on language files written to
 * the temporary folder, and checks its exit status and output. The template output is loaded on
 * top of built-in texts and must rebuild the same catalogue as the input file. The check output
 * must explain every line. Files that are not regular, or are too large, must be refused at once
 * with the reason.
 */
#include "ULanguage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Run_Result {
    int status;
    std::string out;
};

Run_Result Struttorc(const std::string& args)
{
    // Standard error is discarded, so out holds only standard output, which the template test
    // reads back as a language file.
    const std::string cmd = std::string(STRUTTORC) + " " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    const int status = ::pclose(p);
    // A run ended by a signal gives -1, which no expected status equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

fs::path Temp(const char* name)
{
    return fs::temp_directory_path() / (std::string("struttorc_") + name + "_" + std::to_string(::getpid()));
}

} // namespace

TEST(Struttorc, Lang_Template_With_A_File_Reads_Back_As_The_Program_Rebuilds)
{
    const fs::path in = Temp("in.lng"), out = Temp("out.lng");
    // Windows-1252 input with a pilcrow-protected text, a remark and an out-of-range line.
    std::ofstream(in, std::ios::binary) << "STR15 = Progetto non valido\r\nSTR317 = \xB6 e \xB6\r\n"
                                           "STR0 = Inizio /#/ start\r\nSTR950 = no\r\nSTR40 = Nuovo\r\n";
    const Run_Result r = Struttorc("lang-template " + in.string());
    ASSERT_EQ(r.status, 0);
    std::ofstream(out, std::ios::binary) << r.out;

    Message_Catalogue expected, read;
    expected.Load_Builtin();
    ASSERT_TRUE(Apply_Language_File(expected, in));
    read.Load_Builtin();
    // Every entry is first set to a blank, so an entry the template leaves out shows as a mismatch
    // instead of keeping its built-in text.
    for (int i = 0; i < 900; ++i)
        read.Put(i, " ");
    ASSERT_TRUE(Apply_Language_File(read, out));
    for (int i = 0; i < 900; ++i)
        EXPECT_EQ(read.Get(i), expected.Get(i)) << "entry " << i;
    // Entry 317 reads back as the text between its two marker bytes, and entry 40 is still read
    // after the out-of-range line.
    EXPECT_EQ(read.Get(317), " e ");
    EXPECT_EQ(read.Get(40), "Nuovo");
    fs::remove(in);
    fs::remove(out);

    // Status 1 is a file that cannot be read, 2 an unknown command.
    EXPECT_EQ(Struttorc("lang-template /nonexistent/x.lng").status, 1);
    EXPECT_EQ(Struttorc("no-such-command").status, 2);
}

TEST(Struttorc, Lang_Check_Explains_Every_Line)
{
    const fs::path in = Temp("check.lng");
    // Each line aims at one message below: the byte-order mark with a line not starting with STR,
    // a repeated entry, a non-decimal number and a remark-only line; only entry 12 is set.
    std::ofstream(in, std::ios::binary) << "\xEF\xBB\xBFtitle\nSTR12=ciao\nSTR12 = again\nSTRx = a\nSTR3 = /#/ r\n";
    const Run_Result r = Struttorc("lang-check " + in.string());
    EXPECT_EQ(r.status, 0);
    for (const char* expected : {"read as UTF-8 with byte-order mark", "line 1: ignored: does not begin with \"STR\"",
                                 "line 2: entry 12 = \"ciao\"", "line 3: entry 12 = \"again\" (replaces line 2)",
                                 "line 4: ignored: the entry number is not a decimal integer",
                                 "line 5: ignored: only a /#/ remark", "1 entries set"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    fs::remove(in);
    EXPECT_EQ(Struttorc("lang-check /nonexistent/x.lng").status, 1);
}

// A FIFO or a link to /dev/zero given as the language file: both tools end at once with the
// reason, neither waits for a writer nor reads without end.
TEST(Struttorc, Lang_Tools_Refuse_What_Is_Not_A_Regular_File)
{
    const fs::path fifo = Temp("fifo.lng"), zero = Temp("zero.lng"), big = Temp("big.lng");
    fs::remove(fifo);
    fs::remove(zero);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", zero);
    std::ofstream(big) << "STR0 = x\n";
    // 100 << 20 is 104857600 bytes, the size the refusal must name.
    fs::resize_file(big, 100u << 20);
    const struct {
        fs::path file;
        const char* why;
    } cases[] = {{fifo, "it is not a regular file"}, {zero, "it is not a regular file"}, {big, "it holds 104857600 bytes"}};
    for (const auto& c : cases) {
        for (const char* tool : {"lang-check", "lang-template"}) {
            SCOPED_TRACE(std::string(tool) + " " + c.file.string());
            // The time limit only keeps a regression from hanging the suite.
            const std::string cmd = "timeout 120 " + std::string(STRUTTORC) + " " + tool + " " + c.file.string() + " 2>&1";
            FILE* p = ::popen(cmd.c_str(), "r");
            std::string out;
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            const int status = ::pclose(p);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << out;
            EXPECT_NE(out.find("Cannot read \"" + c.file.string() + "\": " + c.why), std::string::npos) << out;
        }
    }
    fs::remove(fifo);
    fs::remove(zero);
    fs::remove(big);
}
