/*
 * Tests for Start_Program, which runs a program with one parameter string, hands it over as
 * separate arguments, can hide the window, and waits up to a limit. The ARG_RECORDER helper writes
 * each argument in brackets and QT_QPA_PLATFORM to the file named by ARG_RECORDER_OUT. On Windows
 * it also writes the raw command line after "LINE=", and it sleeps for ARG_RECORDER_SLEEP_MS. The
 * fixture reads that file back after Start_Program returns.
 */
#include "Launcher.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Launcher_Test : public ::testing::Test {
protected:
    // Each test gets a fresh folder and clears the sleep variable so an earlier delay does not
    // carry over.
    void SetUp() override
    {
        folder = New_Temp_Folder("launcher_");
        out = folder / "args.txt";
        Set_Environment("ARG_RECORDER_OUT", out.string());
        Unset_Environment("ARG_RECORDER_SLEEP_MS");
    }
    void TearDown() override { fs::remove_all(folder); }
    // The arguments and QT_QPA_PLATFORM as the tool got them.
    std::string Recorded() { return All().substr(0, All().find("LINE=")); }
    // Windows only: the command line after the program's name, as the system handed it over.
    std::string Line()
    {
        const std::string all = All();
        const auto at = all.find("LINE=");
        // at + 5 skips the five characters of "LINE="; the value ends at the next newline.
        return at == std::string::npos ? std::string() : all.substr(at + 5, all.find('\n', at) - at - 5);
    }
    std::string All()
    {
        std::ifstream f(out, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path folder, out;
};

} // namespace

TEST_F(Launcher_Test, Program_Gets_The_Split_Parameters_And_Is_Waited_For)
{
    // The 300 ms sleep keeps the program running long enough for on_poll to be called while
    // Start_Program waits.
    Set_Environment("ARG_RECORDER_SLEEP_MS", "300");
    int polls = 0;
    Launch_Options options;
    options.on_poll = [&] { ++polls; };
    // Quoted parts become one argument each without their quotes, and the space in "Plant 1" stays
    // inside its argument.
    const auto outcome = Start_Program(ARG_RECORDER,
                                       "ttyUSB0 8 FW FR NO NO \"/x/MASTER/zer20958.sim\" \"/x/PROJECTS/Plant 1/bin/\"",
                                       0, options);
    EXPECT_EQ(outcome.result, Launch_Result::Ended);
    // It waited for the end: the file exists and is complete.
    EXPECT_EQ(Recorded(),
              "[ttyUSB0]\n[8]\n[FW]\n[FR]\n[NO]\n[NO]\n[/x/MASTER/zer20958.sim]\n[/x/PROJECTS/Plant 1/bin/]\nQPA=" +
                  std::string(std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "") + "\n");
    EXPECT_GT(polls, 0);
}

TEST_F(Launcher_Test, Hidden_Start_Runs_Without_A_Window)
{
    // The third argument 1 hides the program, which then sees QT_QPA_PLATFORM set to offscreen.
    EXPECT_EQ(Start_Program(ARG_RECORDER, "a", 1).result, Launch_Result::Ended);
    EXPECT_EQ(Recorded(), "[a]\nQPA=offscreen\n");
}

TEST_F(Launcher_Test, Gives_Up_After_The_Limit_And_Leaves_The_Program_Running)
{
    Set_Environment("ARG_RECORDER_SLEEP_MS", "3000");
    Launch_Options options;
    // A 100 ms limit against a 3000 ms sleep returns Still_Running, and the 2500 ms bound shows
    // the program's end was not awaited.
    options.limit = 100ms;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(Start_Program(ARG_RECORDER, "x", 0, options).result, Launch_Result::Still_Running);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2500ms);
}

TEST_F(Launcher_Test, Missing_Program_Returns_At_Once_With_Its_Name)
{
    // The error text must contain the path that failed to start.
    const auto outcome = Start_Program("/nonexistent/CAN_20958_Update", "a b", 0);
    EXPECT_EQ(outcome.result, Launch_Result::Not_Started);
    EXPECT_NE(outcome.error.find("/nonexistent/CAN_20958_Update"), std::string::npos) << outcome.error;
}

TEST_F(Launcher_Test, Parameter_Strings_With_Windows_Paths_Reach_The_Tool_Whole)
{
    // Raw strings keep every backslash, including \\.\COM3 and the one just before the closing
    // quote of the bin folder.
    const char* strings[] = {
        R"(\\.\COM3 FW FR PW PR "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")",
        R"(COM4 0 NO NO PW NO "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")",
        R"(COM12 8 FW FR NO NO "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")",
    };
    for (const char* parameters : strings) {
        // ASSERT ends the test at the first failed launch, so later checks do not read the
        // previous string's record.
        ASSERT_EQ(Start_Program(ARG_RECORDER, parameters, 0).result, Launch_Result::Ended);
        // Read by the tool's rule, the folder keeps the backslash before its closing quote.
        EXPECT_NE(Recorded().find("[C:\\Tools\\Cfg\\PROJECTS\\Plant1\\bin\\]\n"), std::string::npos) << Recorded();
        // Windows hands a program one command line: it is the string, byte for byte.
        if (On_Windows) { EXPECT_EQ(Line(), std::string(" ") + parameters); }
    }
}
