/*
 * Tests of the configuration store: creating a configuration folder under a projects folder,
 * switching the program state to a new configuration, listing and searching the existing ones, and
 * finding one by folder path or by name with a near-miss suggestion. Each test builds its folders
 * inside a Temp_Dir, so the checks on disk see only what the test itself made.
 * Create_Configuration returns 0 on success and a numeric code otherwise, and the tests pin one
 * code per case; some cases expect a different code when On_Windows is set.
 */
#include "Conf_Store.h"

#include "Path_Text.h"
#include "Temp_Dir.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Conf_Store, Create_Accepts_A_Single_Folder_Name_Only)
{
    Temp_Dir dir;
    const fs::path projects = dir.path / "PROJECTS";
    fs::create_directory(projects);
    fs::create_directory(projects / "Existing");
    // AFile is a plain file, not a folder; the table below expects its name to be refused with
    // 105, not with the 106 that the existing folder's name gets.
    Write_Bytes(projects / "AFile", "");
    struct Case {
        std::string name;
        int result;
    };
    // The table expects 107 for an empty name, 106 for a taken name or for . and .., 105 for a
    // name that leaves the folder or holds a separator, quote or NUL, and 862, 863 or 864 for the
    // groups named in the comments below. The NUL case is built with an explicit length of 3,
    // because a plain literal would end at the NUL.
    const Case cases[] = {
        {"", 107},
        {"Existing", 106},
        {".", 106},
        {"..", 106},
        {"../Outside", 105},
        {"a/b", 105},
        {"a\\b", 105},
        {std::string("a\0b", 3), 105},
        {"q\"t", 105},
        {"\"", 105},
        {"AFile", 105},
        {"Anlage S\xC3\xBC" "d 2", 0},
        // Names that no list would show, that break a list read line by line, or that show as
        // another text.
        {".hidden", 862},
        {"two\nlines", 863},
        {"tab\tname", 863},
        {"esc\x1b[31m", 863},
        {"del\x7f", 863},
        {"c1\xC2\x85", 863},
        {"invoice\xE2\x80\xAEgnp.exe", 864},
        {"\xE2\x81\xA7isolate", 864},
        {"arabic mark\xD8\x9C", 864},
        {"v1.2", 0},
        {"\xE8\xAF\x95\xE9\xAA\x8C", 0},
        // Windows drops a trailing blank or dot (another folder would be reached), reads ":"
        // as a stream and "CON" or "com1.txt" as a device, and tells no case apart.
        {"   ", On_Windows ? 105 : 0},
        {"Plant.", On_Windows ? 105 : 0},
        {"a:b", On_Windows ? 105 : 0},
        {"CON", On_Windows ? 105 : 0},
        {"com1.txt", On_Windows ? 105 : 0},
        {"existing", On_Windows ? 106 : 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Create_Configuration(projects.string(), c.name), c.result);
        if (c.result == 0) {
            // A new configuration holds exactly one entry: its bin folder.
            EXPECT_TRUE(fs::is_directory(projects / Path_Of(c.name) / "bin"));
            EXPECT_EQ(std::distance(fs::directory_iterator(projects / Path_Of(c.name)), fs::directory_iterator()), 1);
        }
    }
    // None of the refused names left anything behind: ../Outside did not reach the temporary
    // folder, and neither a/b nor q"t made a folder.
    EXPECT_FALSE(fs::exists(dir.path / "Outside"));
    EXPECT_FALSE(fs::exists(projects / "a"));
    EXPECT_FALSE(fs::exists(projects / "q\"t"));
}

TEST(Conf_Store, New_Configuration_Becomes_Active_Only_On_Success)
{
    Temp_Dir dir;
    Program_State s;
    s.Projects_Dir = dir.str();
    s.Conf_Name = "Old";
    s.Conf_Dir = dir.str() + "/Old";
    // An empty name fails with 107 and leaves the active configuration as it was.
    EXPECT_EQ(New_Configuration(s, ""), 107);
    EXPECT_EQ(s.Conf_Name, "Old");
    // On success all three fields follow the new name: Conf_Dir becomes Projects_Dir/New, and
    // ParGen_File is the ParGen.xml inside it.
    EXPECT_EQ(New_Configuration(s, "New"), 0);
    EXPECT_EQ(s.Conf_Name, "New");
    EXPECT_EQ(s.Conf_Dir, (dir.path / "New").string());
    EXPECT_EQ(s.ParGen_File, (dir.path / "New" / "ParGen.xml").string());
}

TEST(Conf_Store, List_Search_And_Preselect)
{
    Temp_Dir dir;
    // The hidden folder and file.xml are there to show that the listing leaves both out and sorts
    // without regard to letter case: Alpha, beta, GAMMA.
    for (const char* d : {"beta", "Alpha", "GAMMA", ".hidden"})
        fs::create_directory(dir.path / d);
    Write_Bytes(dir.path / "file.xml", "");
    const std::vector<std::string> sl = Load_Existing_Configuration(dir.str());
    EXPECT_EQ(sl, (std::vector<std::string>{"Alpha", "beta", "GAMMA"}));
    // A projects folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Load_Existing_Configuration((dir.path / "none").string()).empty());

    // The search ignores letter case and returns the index into sl, or -1 when nothing matches or
    // the text is empty.
    EXPECT_EQ(Search_Open_Conf(sl, "gamma"), 2);
    EXPECT_EQ(Search_Open_Conf(sl, "BETA"), 1);
    EXPECT_EQ(Search_Open_Conf(sl, "delta"), -1);
    EXPECT_EQ(Search_Open_Conf(sl, ""), -1);

    Program_State s;
    s.Projects_Dir = dir.str();
    // Conf_Dir is written in lower case: Active_Conf_Name returns its last component as written,
    // and Preselect_Conf still finds GAMMA at index 2.
    s.Conf_Dir = dir.str() + "/gamma";
    EXPECT_EQ(Active_Conf_Name(s), "gamma");
    EXPECT_EQ(Preselect_Conf(sl, Active_Conf_Name(s)), 2);
    s.Conf_Dir.clear();
    EXPECT_EQ(Active_Conf_Name(s), "");
    // With no active name the first entry (0) is preselected; an empty list gives -1.
    EXPECT_EQ(Preselect_Conf(sl, ""), 0);
    EXPECT_EQ(Preselect_Conf({}, "x"), -1);
}

TEST(Conf_Store, Nearest_Name_For_A_Near_Miss)
{
    const std::vector<std::string> names{"Line 2", "Plant A pumps", "Plant B pumps", "X"};
    const struct {
        const char* typed;
        std::optional<std::string> meant;
    } cases[] = {
        {"plant a pumps", "Plant A pumps"}, // letter case aside
        {"Plant A pump", "Plant A pumps"},
        {"Plnat A pums", "Plant A pumps"},  // three edits in a long name
        {"Line 3", "Line 2"},
        {"Y", "X"},
        {"Boiler room", std::nullopt},
        {"Pl A pu", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Nearest_Name(names, c.typed), c.meant) << c.typed;
}

TEST(Conf_Store, Find_Configuration_By_Folder_Or_Name)
{
    Temp_Dir dir;
    const fs::path projects = dir.path / "PROJECTS";
    fs::create_directories(projects / "Plant A pumps");
    fs::create_directories(dir.path / "loose");
    std::string error;
    // A path to an existing folder is returned as given, even when it lies outside the projects
    // folder.
    EXPECT_EQ(Find_Configuration(projects.string(), (dir.path / "loose").string(), error), (dir.path / "loose").string());
    EXPECT_EQ(Find_Configuration(projects.string(), "Plant A pumps", error), (projects / "Plant A pumps").string());
    // A near miss fails, and the error names both the projects folder and the closest
    // configuration.
    EXPECT_FALSE(Find_Configuration(projects.string(), "Plant A pump", error));
    EXPECT_EQ(error, "\"Plant A pump\" is neither a folder nor a configuration in " + projects.string() +
                         "; did you mean \"Plant A pumps\"?");
    EXPECT_FALSE(Find_Configuration(projects.string(), "Nothing like it", error));
    // With nothing close, the error carries no suggestion.
    EXPECT_EQ(error.find("did you mean"), std::string::npos);
}
