#include "Launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Launcher_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        out = fs::temp_directory_path() / ("launcher_" + std::to_string(::getpid()) + ".txt");
        fs::remove(out);
        ::setenv("ARG_RECORDER_OUT", out.c_str(), 1);
        ::unsetenv("ARG_RECORDER_SLEEP_MS");
    }
    void TearDown() override { fs::remove(out); }
    std::string Recorded()
    {
        std::ifstream f(out);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path out;
};

} // namespace

TEST_F(Launcher_Test, Program_Gets_The_Split_Parameters_And_Is_Waited_For)
{
    ::setenv("ARG_RECORDER_SLEEP_MS", "300", 1);
    int polls = 0;
    Launch_Options options;
    options.on_poll = [&] { ++polls; };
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
    EXPECT_EQ(Start_Program(ARG_RECORDER, "a", 1).result, Launch_Result::Ended);
    EXPECT_EQ(Recorded(), "[a]\nQPA=offscreen\n");
}

TEST_F(Launcher_Test, Gives_Up_After_The_Limit_And_Leaves_The_Program_Running)
{
    ::setenv("ARG_RECORDER_SLEEP_MS", "3000", 1);
    Launch_Options options;
    options.limit = 100ms;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(Start_Program(ARG_RECORDER, "x", 0, options).result, Launch_Result::Still_Running);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2500ms);
}

TEST_F(Launcher_Test, Missing_Program_Returns_At_Once_With_Its_Name)
{
    const auto outcome = Start_Program("/nonexistent/CAN_20958_Update", "a b", 0);
    EXPECT_EQ(outcome.result, Launch_Result::Not_Started);
    EXPECT_NE(outcome.error.find("/nonexistent/CAN_20958_Update"), std::string::npos) << outcome.error;
}
