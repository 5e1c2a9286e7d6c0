/*
 * Checks the workspace choice with Windows paths: a writable program folder gives a portable
 * workspace, a folder under Program Files gives the user's local and roaming folders, and a chosen
 * folder holds everything. The fixture builds a Program Files tree and a user tree under a
 * temporary root and points the ProgramFiles variable at it, putting the old value back in
 * TearDown. Paths go between text and path form through Text_Of and Path_Of, so names outside
 * ASCII keep their UTF-8 text.
 */
#include "Path_Text.h"
#include "Test_Support.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class Workspace_Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = New_Temp_Folder("workspace_");
        fs::create_directories(root / "Program Files" / "Struttor" / "LANGUAGE");
        fs::create_directories(root / "Tools" / "Struttor");
        env.home = Text_Of(root / "Users" / "eng");
        // The local and roaming AppData folders stand in for the XDG values; the installed case
        // expects them as Dir and Settings_Dir with Struttor appended.
        env.xdg_data_home = Text_Of(root / "Users" / "eng" / "AppData" / "Local");
        env.xdg_config_home = Text_Of(root / "Users" / "eng" / "AppData" / "Roaming");
        // If ProgramFiles was unset, saved stays empty and TearDown sets it to the empty string.
        if (const char* pf = std::getenv("ProgramFiles")) saved = pf;
        Set_Environment("ProgramFiles", Text_Of(root / "Program Files"));
    }
    void TearDown() override
    {
        Set_Environment("ProgramFiles", saved);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    Workspace_Environment env;
    std::string saved;
};
}

TEST_F(Workspace_Windows, Beside_A_Program_Whose_Folder_May_Be_Written)
{
    const std::string program = Text_Of(root / "Tools" / "Struttor");
    const Workspace w = Choose_Workspace(program + "\\", "", env);
    EXPECT_EQ(w.mode, Workspace::Mode::Portable);
    EXPECT_EQ(w.Dir, program);
    EXPECT_EQ(w.Settings_Dir, program);
    EXPECT_EQ(w.Shared_Language_Dir, "");
}

TEST_F(Workspace_Windows, Installed_Under_Program_Files_Uses_The_Users_Folders)
{
    const std::string program = Text_Of(root / "Program Files" / "Struttor");
    const Workspace w = Choose_Workspace(program, "", env);
    EXPECT_EQ(w.mode, Workspace::Mode::Installed);
    EXPECT_EQ(w.Dir, Text_Of(root / "Users" / "eng" / "AppData" / "Local" / "Struttor"));
    EXPECT_EQ(w.Settings_Dir, Text_Of(root / "Users" / "eng" / "AppData" / "Roaming" / "Struttor"));
    // The shipped languages stay in the program folder for every user.
    EXPECT_EQ(w.Shared_Language_Dir, program + "\\LANGUAGE");
    // Case and separators do not hide Program Files.
    std::string other_case = program;
    // Every backslash becomes a slash and every other character upper case, so Program Files must
    // be recognised regardless of case and separator.
    for (char& c : other_case) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Choose_Workspace(other_case, "", env).mode, Workspace::Mode::Installed) << other_case;
    // A folder whose name only begins like it is another folder.
    fs::create_directories(root / "Program Files2" / "Struttor");
    // Program Files2 shares the prefix but is a different folder; the fixture made it writable, so
    // the workspace is portable.
    EXPECT_EQ(Choose_Workspace(Text_Of(root / "Program Files2" / "Struttor"), "", env).mode, Workspace::Mode::Portable);
}

TEST_F(Workspace_Windows, Chosen_Folder_Holds_Everything)
{
    const fs::path chosen = root / "work space";
    const Workspace w = Choose_Workspace(Text_Of(root / "Program Files" / "Struttor"), Text_Of(chosen), env);
    EXPECT_EQ(w.mode, Workspace::Mode::Chosen);
    EXPECT_EQ(w.Dir, Text_Of(chosen));
    EXPECT_EQ(w.Settings_Dir, Text_Of(chosen));
    std::string error;
    EXPECT_TRUE(Create_Workspace_Folders(w, &error)) << error;
    EXPECT_TRUE(fs::is_directory(chosen));
}

TEST_F(Workspace_Windows, A_Folder_Is_Writable_When_A_File_Can_Be_Made_In_It)
{
    EXPECT_TRUE(Folder_Writable(Text_Of(root)));
    EXPECT_FALSE(Folder_Writable(Text_Of(root / "missing")));
    std::ofstream(root / "file.txt") << "x";
    // Root holds Program Files, Tools and file.txt: three entries, so any probe file left behind
    // would change the count.
    EXPECT_FALSE(Folder_Writable(Text_Of(root / "file.txt")));
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3);
}

TEST_F(Workspace_Windows, Unicode_Names_Go_Through_Whole)
{
    // Kept as UTF-8 bytes; Path_Of must turn them into the wide name checked below, and Dir must
    // carry them back unchanged.
    const std::string name = "Pr\xC3\xBC" "fstand \xE8\xAF\x95\xE9\xAA\x8C";  // UTF-8, as the programs keep it
    const fs::path program = Path_Of(Text_Of(root) + "\\" + name);
    fs::create_directories(program);
    EXPECT_EQ(program.filename().wstring(), L"Pr\u00FC" L"fstand \u8BD5\u9A8C");
    const Workspace w = Choose_Workspace(Text_Of(program), "", env);
    EXPECT_TRUE(w.Dir.ends_with(name)) << w.Dir;
    EXPECT_TRUE(fs::is_directory(Path_Of(w.Dir)));
}
