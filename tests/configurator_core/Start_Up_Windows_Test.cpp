#include "Path_Text.h"
#include "Program_State.h"
#include "Settings_File.h"
#include "Start_Up.h"
#include "ULanguage.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// On Windows every folder of the program state is joined with "\", so that the paths the
// update window builds read as Windows paths ("C:\Tools\Cfg\MASTER\zer20958.sim").
TEST(Start_Up, Windows_Folders_Are_Joined_With_Backslashes)
{
    Temp_Dir dir;
    fs::create_directories(dir.path / "PROJECTS" / "Plant1");
    Program_State w;
    Apply_Setting_Defaults(w);
    w.Conf_Name = "Plant1";
    Save_Setting(Text_Of(dir.path / "Struttor.xml"), w);

    Program_State s;
    Message_Catalogue c;
    Start_Up(s, c, dir.str());
    const std::string d = dir.str();
    EXPECT_EQ(s.Program_Dir, d);
    EXPECT_EQ(s.Master_Dir, d + "\\MASTER");
    EXPECT_EQ(s.Projects_Dir, d + "\\PROJECTS");
    EXPECT_EQ(s.Language_Dir, d + "\\LANGUAGE");
    EXPECT_EQ(s.Conf_Dir, d + "\\PROJECTS\\Plant1");
    EXPECT_EQ(s.ParGen_File, d + "\\PROJECTS\\Plant1\\ParGen.xml");
    EXPECT_EQ(s.Var_File, d + "\\PROJECTS\\Plant1\\var.xml");
    EXPECT_EQ(s.Var2_File, d + "\\PROJECTS\\Plant1\\var2.xml");
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"}) EXPECT_TRUE(fs::is_directory(dir.path / f)) << f;
}

// A configuration named in any script is found again at the next start.
TEST(Start_Up, Reopens_A_Configuration_With_A_Unicode_Name)
{
    Temp_Dir dir;
    const std::string name = "Pr\xC3\xBC" "fstand \xE8\xAF\x95\xE9\xAA\x8C";
    fs::create_directories(Path_Of(dir.str() + "\\PROJECTS\\" + name));
    Program_State w;
    Apply_Setting_Defaults(w);
    w.Conf_Name = name;
    Save_Setting(Text_Of(dir.path / "Struttor.xml"), w);

    Program_State s;
    Message_Catalogue c;
    Start_Up(s, c, dir.str());
    EXPECT_EQ(s.Conf_Name, name);
    EXPECT_EQ(s.Conf_Dir, dir.str() + "\\PROJECTS\\" + name);
}
