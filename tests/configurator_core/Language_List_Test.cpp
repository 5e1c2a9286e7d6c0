/*
 * Tests for the language chooser. They cover listing .lng files from one folder or an ordered list
 * of folders, finding flag bitmaps, paging the list into fixed slots, and building the texts shown
 * from the built-in message catalogue. Each test builds its files in a Temp_Dir.
 */
#include "Language_List.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Lang_List, Only_Writable_Lng_Files_Sorted_Ignoring_Case)
{
    Temp_Dir dir;
    // Only writable files ending exactly in .lng are listed. notes.txt, Flag.bmp, Old.lng.bak and
    // the read-only file drop out, while the hidden name is kept.
    for (const char* name : {"italiano.lng", "English.lng", "Deutsch.lng", ".Hidden.lng", "notes.txt", "Flag.bmp",
                             "Old.lng.bak", "ReadOnly.lng"})
        Write_Bytes(dir.path / name, "STR0 = x\n");
    // A directory named like a language file is not listed.
    fs::create_directory(dir.path / "Folder.lng");
    fs::permissions(dir.path / "ReadOnly.lng", fs::perms::owner_write, fs::perm_options::remove);
    // Sorting ignores case, so "italiano.lng" follows "English.lng" and ".Hidden.lng" comes first.
    EXPECT_EQ(Create_Lang_List(dir.str()),
              (std::vector<std::string>{".Hidden.lng", "Deutsch.lng", "English.lng", "italiano.lng"}));
    EXPECT_EQ(Lang_Name("italiano.lng"), "italiano");
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(Create_Lang_List((dir.path / "missing").string()).empty());
}

TEST(Lang_List, The_Users_Folder_Comes_Before_The_Shipped_One)
{
    Temp_Dir dir;
    const fs::path mine = dir.path / "mine", shipped = dir.path / "shipped";
    fs::create_directories(mine);
    fs::create_directories(shipped);
    for (const char* name : {"English.lng", "Italiano.lng", "Deutsch.lng", "Italiano.bmp", "DefaultFlag.bmp"})
        Write_Bytes(shipped / name, "x");
    for (const char* name : {"Deutsch.lng", "Svenska.lng", "Deutsch.bmp", "DefaultFlag.bmp"})
        Write_Bytes(mine / name, "x");
    // A read-only file of the user's hides the shipped file of that name rather than letting it through.
    fs::permissions(mine / "Deutsch.lng", fs::perms::owner_write, fs::perm_options::remove);
    // Folders are searched in order, the user's first. The user's read-only Deutsch.lng removes
    // Deutsch entirely, although the shipped folder has a writable one. Svenska comes from the
    // user's folder alone.
    const std::vector<std::string> dirs{mine.string(), shipped.string()};
    EXPECT_EQ(Create_Lang_List(dirs), (std::vector<std::string>{"English.lng", "Italiano.lng", "Svenska.lng"}));
    // Flags follow the same order. Deutsch finds the user's bitmap although its .lng is hidden,
    // Italiano falls back to the shipped folder, and Svenska takes the user's DefaultFlag.bmp
    // before the shipped one.
    EXPECT_EQ(Lang_Flag(dirs, "Deutsch"), (mine / "Deutsch.bmp").string());
    EXPECT_EQ(Lang_Flag(dirs, "Italiano"), (shipped / "Italiano.bmp").string());
    EXPECT_EQ(Lang_Flag(dirs, "Svenska"), (mine / "DefaultFlag.bmp").string());
}

TEST(Lang_List, Pages)
{
    // Each case gives a language count and a requested page, with the expected page count, arrow
    // visibility, first index and number shown. The cases imply six per page: 7 gives pages of 6
    // and 1, and 13 gives 6, 6, 1 with page 3 starting at 12. Zero languages give zero pages, yet
    // page 1 with nothing shown.
    struct Case {
        int count, page, pages;
        bool prev, next;
        int first, shown;
    };
    const Case cases[] = {
        {7, 1, 2, false, true, 0, 6},
        {7, 2, 2, true, false, 6, 1},
        {6, 1, 1, false, false, 0, 6},
        {1, 1, 1, false, false, 0, 1},
        {13, 3, 3, true, false, 12, 1},
        {13, 2, 3, true, true, 6, 6},
        {0, 1, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " languages, page " << c.page);
        const Lang_Page p = Update_Lang_Page(c.count, c.page);
        EXPECT_EQ(p.page_count, c.pages);
        EXPECT_EQ(p.prev_visible, c.prev);
        EXPECT_EQ(p.next_visible, c.next);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.shown, c.shown);
        // Exactly the first `shown` slots are visible, the rest hidden.
        for (int k = 0; k < Lang_Slots; ++k)
            EXPECT_EQ(p.slot_visible[k], k < c.shown) << "slot " << k + 1;
    }
    // Turning stays within 1 to the page count; with zero pages, turning forward stays on 1.
    EXPECT_EQ(Turn_Lang_Page(1, 2, true), 2);
    EXPECT_EQ(Turn_Lang_Page(2, 2, true), 2);
    EXPECT_EQ(Turn_Lang_Page(2, 2, false), 1);
    EXPECT_EQ(Turn_Lang_Page(1, 2, false), 1);
    EXPECT_EQ(Turn_Lang_Page(1, 0, true), 1);
}

TEST(Lang_List, Flags_And_Texts)
{
    Temp_Dir dir;
    // With neither bitmap present there is no result.
    EXPECT_FALSE(Lang_Flag(dir.str(), "Deutsch"));
    // The default flag is used until a bitmap named after the language appears.
    Write_Bytes(dir.path / "DefaultFlag.bmp", "BM");
    EXPECT_EQ(Lang_Flag(dir.str(), "Deutsch"), (dir.path / "DefaultFlag.bmp").string());
    Write_Bytes(dir.path / "Deutsch.bmp", "BM");
    EXPECT_EQ(Lang_Flag(dir.str(), "Deutsch"), (dir.path / "Deutsch.bmp").string());

    Message_Catalogue c;
    // Load_Builtin supplies texts without any .lng file; the helpers fill in names and page
    // numbers.
    c.Load_Builtin();
    EXPECT_EQ(Sel_Lang_Text(c, "English"), "Selected Language : English");
    EXPECT_EQ(Page_Lang_Text(c, 2, 3), "Page 2 / 3");
    EXPECT_EQ(Change_Language_Question(c, "English", "Deutsch"),
              "Do you want to change the Language from English to Deutsch?");
}
