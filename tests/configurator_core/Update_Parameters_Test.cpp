/*
 * Tests the pieces around the update argument string. These are the operation words an option
 * adds, a round trip through Split_Command_Line showing that awkward paths come back as the same
 * arguments, and the check for files an option needs that are absent. The round trip builds its
 * expected list from Port_Device_Path and the platform's separator, so the same table holds on
 * POSIX and Windows.
 */
#include "Update_Parameters.h"

#include "Temp_Dir.h"

#include "Command_Line.h"
#include "Ports.h"

#include <gtest/gtest.h>

TEST(Update_Parameters, Operation_Words)
{
    // The first argument is kept in front of the words, and each word ends in a blank. With the
    // flag off, the second and fourth words are NO. Option 3 lies outside the list and gives no
    // words at all.
    EXPECT_EQ(Update_Options("x ", 0, true), "x FW FR PW PR ");
    EXPECT_EQ(Update_Options("", 0, false), "FW NO PW NO ");
    EXPECT_EQ(Update_Options("", 1, false), "FW NO NO NO ");
    EXPECT_EQ(Update_Options("", 2, true), "NO NO PW PR ");
    EXPECT_EQ(Update_Options("", 3, true), "");
}

TEST(Update_Parameters, Tool_Reads_Back_What_The_Window_Built)
{
    // Workspaces and configurations with blanks, quotes, non-ASCII names and a trailing
    // backslash: the tool's rule splits the string back into exactly the eight arguments.
    const struct {
        std::string workspace, conf, port;
    } cases[] = {
        {"/a b", "Plant 1", "ttyUSB0"},
        {"/w", "q\"t", "ttyUSB0"},
        {"/w/\"quoted\" dir", "\"", "/tmp/sim \"port\""},
        {"/w/caf\xC3\xA9", "Anlage \xC3\x9F\xE2\x82\xAC", "ttyACM0"},
        {"/w/tab\there", "ends\\", "ttyUSB1"},
        {"/w", "\"\" two", "ttyUSB0"},
        {"/w", "Plant", "/dev/serial/by-id/usb-Odd \"Maker\" Adapter-if00"},
    };
    // preferred_separator is / on POSIX and a backslash on Windows, matching what the builder
    // joins between folder and file.
    const char sep = std::filesystem::path::preferred_separator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workspace + " | " + c.conf);
        const std::string master = c.workspace + "/MASTER", conf = c.workspace + "/PROJECTS/" + c.conf;
        for (const Update_Variant variant : {Update_Variant::CAN, Update_Variant::USB}) {
            const Update_Choice choice{variant, c.port, 8, 0, true, master, conf};
            // This is the base list for option 0 with the flag set. CAN then puts the port and the
            // number in front, and USB puts only the port's device path.
            std::vector<std::string> expected = {"FW", "FR", "PW", "PR", master + sep + "zer20958.sim",
                                                 conf + sep + "bin" + sep};
            if (variant == Update_Variant::CAN) {
                expected.insert(expected.begin(), {c.port, "8"});
            } else {
                expected.insert(expected.begin(), Port_Device_Path(c.port));
            }
            // The split result is compared, not the string, so any quoting is fine as long as each
            // argument comes back whole, blanks, quotes, tabs and a trailing backslash included.
            EXPECT_EQ(Split_Command_Line(Build_Update_Parameters(choice)), expected);
        }
    }
}

// Only the files the chosen option needs count, and each is named by its full path.
TEST(Update_Parameters, Missing_Files_Of_The_Chosen_Operations)
{
    Temp_Dir dir;
    const std::string master = (dir.path / "MASTER").string(), conf = (dir.path / "PROJECTS" / "P").string();
    std::filesystem::create_directories(dir.path / "MASTER");
    std::filesystem::create_directories(dir.path / "PROJECTS" / "P" / "bin");
    const std::string sep(1, std::filesystem::path::preferred_separator);
    const std::string firmware = master + sep + "zer20958.sim", pg = conf + sep + "bin" + sep + "bank_PG.bin",
                      polls = conf + sep + "bin" + sep + "bank_Polls.bin";
    // Only bank_PG.bin exists as a file. bank_Polls.bin is a folder and the firmware is absent, so
    // each case shows which paths an option looks for and that a folder does not count.
    std::ofstream(pg) << "pg";
    std::filesystem::create_directory(polls);   // a folder is no image
    Update_Choice choice{Update_Variant::CAN, "ttyUSB0", 0, 0, true, master, conf};
    const struct {
        int option;
        std::vector<std::string> missing;
    } cases[] = {
        {0, {firmware, polls}},
        {1, {firmware}},
        {2, {polls}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        choice.update_option = c.option;
        EXPECT_EQ(Missing_Update_Files(choice), c.missing);
    }
    // Writing the firmware makes option 1 complete, showing that a regular file at the expected
    // path is enough.
    std::ofstream(firmware) << "fw";
    choice.update_option = 1;
    EXPECT_TRUE(Missing_Update_Files(choice).empty());
}
