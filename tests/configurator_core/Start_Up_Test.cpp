/*
 * Tests the start-up sequence that fills a Program_State and a Message_Catalogue from a program
 * folder, an optional Workspace and an optional system locale. Each test builds a fresh folder
 * with Temp_Dir, often writes a settings file first with Apply_Setting_Defaults and Save_Setting,
 * and then calls Start_Up and checks the derived paths, the language, the label texts and the
 * notices it returns. Start_Up creates the MASTER, PROJECTS and LANGUAGE folders, reopens the
 * saved configuration only when its name points at a folder directly inside PROJECTS, and confines
 * language names to files directly inside the language folders. Files that are not regular, or
 * that are too large, are skipped and reported as one notice each.
 */
#include "Program_State.h"
#include "Settings_File.h"
#include "Start_Up.h"
#include "ULanguage.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(Start_Up, First_Start_In_An_Empty_Folder)
{
    Temp_Dir dir;
    Program_State s;
    Message_Catalogue c;
    // The trailing "/" is passed on purpose: the expected Program_Dir has none, so Start_Up drops
    // a trailing separator before joining the subfolders.
    Start_Up(s, c, dir.str() + "/");
    EXPECT_EQ(s.Program_Dir, dir.str());
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(fs::is_directory(dir.path / f)) << f;
    EXPECT_EQ(s.Master_Dir, dir.str() + "/MASTER");
    EXPECT_EQ(s.Projects_Dir, dir.str() + "/PROJECTS");
    EXPECT_EQ(s.Language_Dir, dir.str() + "/LANGUAGE");
    // With no settings file there is no configuration, so Conf_Dir stays empty and the file paths
    // below are joined onto an empty folder.
    EXPECT_EQ(s.Conf_Name, "");
    EXPECT_EQ(s.Conf_Dir, "");
    // "/ParGen.xml" is "" + "/ParGen.xml": file names are joined onto Conf_Dir even when Conf_Dir
    // is empty.
    EXPECT_EQ(s.ParGen_File, "/ParGen.xml");
    EXPECT_EQ(s.Last_IP_Address, "192.168.2.205");
    EXPECT_TRUE(s.Read_Back);
    EXPECT_EQ(s.Language, "English");
    EXPECT_FALSE(Version_Check_Enabled(s));
    EXPECT_EQ(s.Main_Caption, "Vardelo - Configurator DU20958 - CAN / Modbus Master ");
    EXPECT_EQ(s.SW_Code, "DU20958");
    EXPECT_EQ(s.SW_Desc, "CAN / Modbus Master - Converter");
    // The catalogue is the full built-in English table of 900 entries, because no language file
    // exists yet.
    EXPECT_EQ(c.Catalogue_Size(), 900);
    const Conf_Labels l = Conf_Label_Texts(s, c);
    EXPECT_EQ(l.first, "None Configuration Opened ");
    EXPECT_EQ(l.second, "Use Step1 to open or create new configuration");
    // A first start reads defaults but does not write the settings file.
    EXPECT_FALSE(fs::exists(dir.path / "Struttor.xml"));
}

TEST(Start_Up, Reopens_The_Last_Configuration_Only_When_Its_Folder_Exists)
{
    Temp_Dir dir;
    fs::create_directories(dir.path / "PROJECTS" / "Plant A");
    fs::create_directories(dir.path / "LANGUAGE");
    Write_Bytes(dir.path / "LANGUAGE" / "Deutsch.lng", "STR11 = Offene Konfiguration: \n");
    Program_State w;
    Apply_Setting_Defaults(w);
    w.Conf_Name = "Plant A";
    w.Language = "Deutsch";
    w.Enable_Internet = w.Enable_Update = true;
    // The settings file sits directly in the program folder when no workspace is passed.
    Save_Setting((dir.path / "Struttor.xml").string(), w);

    Program_State s;
    Message_Catalogue c;
    Start_Up(s, c, dir.str());
    EXPECT_EQ(s.Conf_Dir, dir.str() + "/PROJECTS/Plant A");
    EXPECT_EQ(s.ParGen_File, dir.str() + "/PROJECTS/Plant A/ParGen.xml");
    EXPECT_EQ(s.Var_File, dir.str() + "/PROJECTS/Plant A/var.xml");
    EXPECT_EQ(s.Var2_File, dir.str() + "/PROJECTS/Plant A/var2.xml");
    EXPECT_TRUE(Version_Check_Enabled(s));
    EXPECT_EQ(s.Language, "Deutsch");
    // The label text comes from entry 11 of the Deutsch file, with its trailing blank trimmed.
    EXPECT_EQ(Conf_Label_Texts(s, c).first, "Offene Konfiguration:");
    EXPECT_EQ(Conf_Label_Texts(s, c).second, "Plant A");

    // Folder deleted and language file gone: nothing active, the name kept for the next start.
    fs::remove_all(dir.path / "PROJECTS" / "Plant A");
    fs::remove(dir.path / "LANGUAGE" / "Deutsch.lng");
    // A fresh Program_State is used, but the same catalogue c, so this also checks that the
    // catalogue is rebuilt from English rather than left with the Deutsch text.
    Program_State t;
    Start_Up(t, c, dir.str());
    // The saved name survives even though no folder matches it, so the configuration reopens once
    // the folder is back.
    EXPECT_EQ(t.Conf_Name, "Plant A");
    EXPECT_EQ(t.Conf_Dir, "");
    // A missing language file rewrites Language to English, not just the catalogue.
    EXPECT_EQ(t.Language, "English");
    EXPECT_EQ(Conf_Label_Texts(t, c).first, "None Configuration Opened ");
}

// A name whose blanks would not be seen is shown in quotes, so that "Plant A" and "Plant A "
// differ on screen; the name itself is what the settings and the folders keep.
TEST(Start_Up, Configuration_Names_Show_Their_Blanks)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Plant A", "Plant A"},     {"Plant A ", "\"Plant A \""}, {" Plant A", "\" Plant A\""},
        {"Plant  A", "\"Plant  A\""}, {" ", "\" \""},             {"\tA", "\"\tA\""},
    };
    // A name is quoted when it has a leading or trailing blank, a run of two blanks, or a tab;
    // "Plant A" with single inner blanks is shown as is.
    for (const auto& c : cases) EXPECT_EQ(Conf_Display_Name(c.name), c.shown) << c.name;

    Program_State s;
    s.Conf_Name = "Plant A ";
    s.Conf_Dir = "/w/PROJECTS/Plant A ";
    Message_Catalogue catalogue;
    // The built-in table is loaded directly, so the label is checked without running Start_Up.
    catalogue.Load_Builtin();
    EXPECT_EQ(Conf_Label_Texts(s, catalogue).second, "\"Plant A \"");
    // Quoting is done only for display; Conf_Name keeps the exact text.
    EXPECT_EQ(s.Conf_Name, "Plant A ");
}

TEST(Start_Up, Open_Configuration_Ignores_An_Empty_Pick)
{
    Program_State s;
    s.Projects_Dir = "/p";
    // An empty pick returns false and leaves the state as it was.
    EXPECT_FALSE(Open_Configuration(s, ""));
    EXPECT_EQ(s.Conf_Dir, "");
    // "/p" is never created here, so Open_Configuration accepts a plain name without looking for
    // its folder on disk, and it sets the derived file paths as well as Conf_Dir.
    EXPECT_TRUE(Open_Configuration(s, "B"));
    EXPECT_EQ(s.Conf_Dir, "/p/B");
    EXPECT_EQ(s.Var2_File, "/p/B/var2.xml");
}

TEST(Start_Up, Installed_Workspace_Keeps_Everything_In_The_User_Folders)
{
    Temp_Dir dir;
    const fs::path bin = dir.path / "usr/bin";
    const fs::path shipped = dir.path / "usr/share/struttor/LANGUAGE";
    const fs::path data = dir.path / "home/.local/share/struttor";
    const fs::path config = dir.path / "home/.config/struttor";
    fs::create_directories(bin);
    fs::create_directories(shipped);
    fs::create_directories(data / "LANGUAGE");
    fs::create_directories(config);
    Write_Bytes(shipped / "Deutsch.lng", "STR11 = shipped\nSTR12 = shipped\n");
    Write_Bytes(shipped / "Italiano.lng", "STR11 = Italiano\n");
    Write_Bytes(data / "LANGUAGE" / "Deutsch.lng", "STR11 = mine\n"); // the user's file of the same name wins
    Program_State w;
    Apply_Setting_Defaults(w);
    w.Language = "Deutsch";
    Save_Setting((config / "Struttor.xml").string(), w);

    // The home folder is given as the first field of the third argument, and the empty second
    // argument means no workspace was chosen, so the installed layout is derived from the home
    // folder: data under .local/share/struttor and settings under .config/struttor.
    const Workspace ws = Choose_Workspace(bin.string(), "", {(dir.path / "home").string(), "", ""});
    Program_State s;
    Message_Catalogue c;
    // The Workspace is passed, so the settings are read from the config folder and not from the
    // program folder.
    Start_Up(s, c, bin.string(), ws);
    EXPECT_EQ(s.Program_Dir, bin.string());
    EXPECT_EQ(s.Master_Dir, (data / "MASTER").string());
    EXPECT_EQ(s.Projects_Dir, (data / "PROJECTS").string());
    EXPECT_EQ(s.Language_Dir, (data / "LANGUAGE").string());
    EXPECT_EQ(s.Settings_Path, (config / "Struttor.xml").string());
    EXPECT_EQ(s.Workspace_Option, ""); // decided, not chosen: nothing to hand on
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(fs::is_directory(data / f)) << f;
    // Nothing is written beside the executable: every folder and file goes to the user folders.
    EXPECT_TRUE(fs::is_empty(bin));
    EXPECT_EQ(s.Language, "Deutsch");
    EXPECT_EQ(c.Get(11), "mine");
    // The user's Deutsch.lng replaces the shipped one of the same name instead of being layered on
    // top of it, so entry 12 does not take the shipped text.
    EXPECT_NE(c.Get(12), "shipped"); // the shipped file is not applied underneath

    // A language only the package ships is found; a missing one falls back to English.
    Program_State t = s;
    t.Language = "Italiano";
    // Language_Dirs lists the user and shipped language folders; Italiano exists only in the
    // shipped one and is still found.
    Rebuild_Catalogue(c, Language_Dirs(t), t.Language);
    EXPECT_EQ(c.Get(11), "Italiano");
    t.Language = "Klingon";
    Rebuild_Catalogue(c, Language_Dirs(t), t.Language);
    // Rebuild_Catalogue writes English back into the language name it is given when no file
    // matches.
    EXPECT_EQ(t.Language, "English");
    Message_Catalogue builtin;
    builtin.Load_Builtin();
    // After the fallback, entry 11 holds the built-in English text again and not the Italiano text
    // loaded before.
    EXPECT_EQ(c.Get(11), builtin.Get(11));
}

// A workspace the user may not write is said at start, not first when a save fails.
TEST(Start_Up, A_Workspace_That_Cannot_Be_Written_Is_Said_At_Once)
{
    Temp_Dir dir;
    const fs::path ws = dir.path / "ws";
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"}) fs::create_directories(ws / f);
    Workspace chosen = Portable_Workspace(ws.string());
    // Only a chosen workspace is checked for write access here; Portable_Workspace on its own
    // would not have its mode set to Chosen.
    chosen.mode = Workspace::Mode::Chosen;
    Program_State s;
    Message_Catalogue c;
    // A writable workspace gives no notices.
    EXPECT_TRUE(Start_Up(s, c, dir.str(), chosen).empty());

    fs::permissions(ws, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    const std::vector<std::string> notices = Start_Up(s, c, dir.str(), chosen);
    // Owner write is given back before the assertions so that Temp_Dir can remove the folder even
    // if an assertion fails.
    fs::permissions(ws, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The workspace folder \"" + ws.string() + "\" cannot be written: configurations and settings cannot be saved.");
}

// A hand-edited or copied settings file cannot make a folder outside PROJECTS (or PROJECTS
// itself, or the program folder) the active configuration.
TEST(Start_Up, Only_A_Folder_Directly_Inside_Projects_Becomes_Active)
{
    Temp_Dir dir;
    const fs::path program = dir.path / "program";
    fs::create_directories(program / "PROJECTS" / "Plant" / "Nested");
    fs::create_directories(dir.path / "outside" / "y");
    // Each case is a Conf_Name as it might stand in the settings file; only the plain name of an
    // existing folder directly inside PROJECTS may become active. Relative escapes, nested paths
    // with either separator, an absolute path to the same folder and the empty name are all
    // refused.
    const struct {
        std::string name;
        bool active;
    } cases[] = {
        {"Plant", true},
        {"../../outside/y", false},
        {"../PROJECTS/Plant", false},
        {"..", false},
        {".", false},
        {"Plant/Nested", false},
        {"Plant\\Nested", false},
        {"/", false},
        {program.string() + "/PROJECTS/Plant", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program_State w;
        Apply_Setting_Defaults(w);
        w.Conf_Name = c.name;
        Save_Setting((program / "Struttor.xml").string(), w);
        Program_State s;
        Message_Catalogue cat;
        Start_Up(s, cat, program.string());
        // Refused names are kept, just as the name of a deleted folder is.
        EXPECT_EQ(s.Conf_Name, c.name);   // kept for the next start, as a missing folder's name is
        EXPECT_EQ(s.Conf_Dir, c.active ? (program / "PROJECTS" / "Plant").string() : "");
        // An inactive configuration leaves Conf_Dir empty, so Var_File is "" + "/var.xml".
        EXPECT_EQ(s.Var_File, c.active ? (program / "PROJECTS" / "Plant" / "var.xml").string() : "/var.xml");
        // Open_Configuration must refuse every name that start-up refuses; for the active case the
        // expression is false either way.
        EXPECT_FALSE(Open_Configuration(s, c.name) && !c.active);
    }
}

// Language names get the same confinement as configuration names: only a file directly inside
// LANGUAGE is read, and anything else falls back to English, whose entry 0 is "Begin".
TEST(Start_Up, Only_A_Language_File_Directly_Inside_Language_Is_Applied)
{
    Temp_Dir dir;
    const fs::path program = dir.path / "program";
    fs::create_directories(program / "LANGUAGE" / "sub");
    fs::create_directories(dir.path / "outside");
    Write_Bytes(dir.path / "outside" / "evil.lng", "STR0 = evil\n");
    Write_Bytes(program / "evil.lng", "STR0 = evil\n");
    Write_Bytes(program / "LANGUAGE" / "sub" / "evil.lng", "STR0 = evil\n");
    Write_Bytes(program / "LANGUAGE" / "Deutsch.lng", "STR0 = Anfang\n");
    const struct {
        std::string language;
        std::string expected_language;
        std::string entry_0;
    } cases[] = {
        {"Deutsch", "Deutsch", "Anfang"},
        {"../../outside/evil", "English", "Begin"},
        {"../evil", "English", "Begin"},
        {"sub/evil", "English", "Begin"},
        {"sub\\evil", "English", "Begin"},
        {"..", "English", "Begin"},
        {(dir.path / "outside" / "evil").string(), "English", "Begin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Program_State w;
        Apply_Setting_Defaults(w);
        w.Language = c.language;
        Save_Setting((program / "Struttor.xml").string(), w);
        Program_State s;
        Message_Catalogue cat;
        // A refused language name falls back without any notice.
        EXPECT_TRUE(Start_Up(s, cat, program.string()).empty());
        EXPECT_EQ(s.Language, c.expected_language);
        EXPECT_EQ(cat.Get(0), c.entry_0);
    }
}

// A FIFO or a link to /dev/zero in place of the settings or a language file is skipped at
// once with the reason; start-up neither hangs nor reads without end.
TEST(Start_Up, Files_That_Are_Not_Regular_Are_Skipped_With_The_Reason)
{
    // Each case replaces the settings file or a language file with something that is not a plain
    // readable file and expects exactly one notice naming the file and the reason.
    Temp_Dir dir;
    fs::create_directories(dir.path / "LANGUAGE");
    const fs::path settings = dir.path / "Struttor.xml";
    const fs::path deutsch = dir.path / "LANGUAGE" / "Deutsch.lng";
    const struct {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> notices;   // a text each notice must hold
        std::string language;
    } cases[] = {
        {"settings FIFO", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0); }, {"settings file", "not a regular file"}, "English"},
        {"settings linked to /dev/zero", [&] { fs::create_symlink("/dev/zero", settings); },
         {"settings file", "not a regular file"}, "English"},
        {"language FIFO",
         [&] {
             Program_State w;
             Apply_Setting_Defaults(w);
             w.Language = "Deutsch";
             Save_Setting(settings.string(), w);
             ASSERT_EQ(::mkfifo(deutsch.c_str(), 0644), 0);
         },
         {"language file", deutsch.string() + "\": it is not a regular file"}, "Deutsch"},
        {"English.lng linked to /dev/zero", [&] { fs::create_symlink("/dev/zero", dir.path / "LANGUAGE" / "English.lng"); },
         {"language file", "English.lng\": it is not a regular file"}, "English"},
        {"language file too large",
         [&] {
             Program_State w;
             Apply_Setting_Defaults(w);
             w.Language = "Deutsch";
             Save_Setting(settings.string(), w);
             std::ofstream(deutsch) << "STR0 = x\n";
             // 64u << 20 is 67108864 bytes, which is above the 4194304 limit named in the notice,
             // so the file is refused by its size before it is read.
             fs::resize_file(deutsch, 64u << 20);
         },
         {"language file", "67108864 bytes, more than the 4194304"}, "Deutsch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three paths are removed before each case, so no file left by the previous case
        // affects the next one.
        fs::remove(settings);
        fs::remove(deutsch);
        fs::remove(dir.path / "LANGUAGE" / "English.lng");
        c.make();
        Program_State s;
        Message_Catalogue cat;
        const std::vector<std::string> notices = Start_Up(s, cat, dir.str());
        ASSERT_EQ(notices.size(), 1u);
        for (const std::string& part : c.notices) EXPECT_NE(notices[0].find(part), std::string::npos) << notices[0];
        EXPECT_EQ(s.Language, c.language);
        // In every case the catalogue ends as the built-in English table.
        EXPECT_EQ(cat.Get(0), "Begin");
    }
}

// With no settings file, the locale's language part picks a file: the text before "_", "-", "." or
// "@" is matched, and for Chinese the region also counts, so zh-TW and zh_CN pick different files.
// Locales without a matching file, "C" and "" all give English.
TEST(Start_Up, First_Start_Follows_The_System_Language_When_A_File_For_It_Exists)
{
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"it_IT.UTF-8", "Italiano"}, {"it", "Italiano"},    {"it_CH@euro", "Italiano"}, {"zh-TW", "繁體中文"},
        {"zh_CN.UTF-8", "Chinese"},  {"de_DE.UTF-8", "English"}, // no file for it
        {"en_US.UTF-8", "English"},  {"C", "English"},           {"", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // A new folder for each case, so no settings file from an earlier case is present and
        // every run is a first start.
        Temp_Dir dir;
        fs::create_directories(dir.path / "LANGUAGE");
        Write_Bytes(dir.path / "LANGUAGE" / "Italiano.lng", "STR9 = Nessuna configurazione aperta\n");
        Write_Bytes(dir.path / "LANGUAGE" / "Chinese.lng", "STR9 = zh\n");
        Write_Bytes(dir.path / "LANGUAGE" / "繁體中文.lng", "STR9 = tw\n");
        Program_State s;
        Message_Catalogue cat;
        Start_Up(s, cat, dir.str(), Portable_Workspace(dir.str()), c.locale);
        EXPECT_EQ(s.Language, c.language);
        if (std::string(c.language) == "Italiano") { EXPECT_EQ(cat.Get(9), "Nessuna configurazione aperta"); }
    }
}

// A saved language, here the default English, wins over the locale; the locale is used only when
// no settings file exists.
TEST(Start_Up, A_Settings_File_Keeps_Its_Language_Whatever_The_System_Says)
{
    Temp_Dir dir;
    fs::create_directories(dir.path / "LANGUAGE");
    Write_Bytes(dir.path / "LANGUAGE" / "Italiano.lng", "STR9 = Nessuna\n");
    Program_State w;
    Apply_Setting_Defaults(w);
    Save_Setting((dir.path / "Struttor.xml").string(), w);
    Program_State s;
    Message_Catalogue cat;
    Start_Up(s, cat, dir.str(), Portable_Workspace(dir.str()), "it_IT.UTF-8");
    EXPECT_EQ(s.Language, "English");
}
