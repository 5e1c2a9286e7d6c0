#include "Language_List.h"
#include "ULanguage.h"

#include <gtest/gtest.h>

#include <filesystem>

// Every language shipped beside the program translates every built-in text, and English.lng
// is the built-in table itself.
TEST(Shipped_Languages, Complete_With_Flags)
{
    const std::vector<std::string> files = Create_Lang_List(SHIPPED_LANGUAGE_DIR);
    ASSERT_GE(files.size(), 2u);
    Message_Catalogue builtin;
    builtin.Load_Builtin();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Message_Catalogue c;
        c.Load_Builtin();
        for (const Builtin_Text& t : Builtin_Texts())
            c.Put(t.index, "(missing)");
        ASSERT_TRUE(Apply_Language_File(c, std::string(SHIPPED_LANGUAGE_DIR) + "/" + file));
        for (const Builtin_Text& t : Builtin_Texts()) {
            EXPECT_NE(c.Get(t.index), "(missing)") << "entry " << t.index;
            // Texts that are joined keep their blanks at the same ends.
            EXPECT_EQ(c.Get(t.index).front() == ' ', t.text[0] == ' ') << "entry " << t.index;
            EXPECT_EQ(c.Get(t.index).back() == ' ', std::string(t.text).back() == ' ') << "entry " << t.index;
            if (file == "English.lng") {
                EXPECT_EQ(c.Get(t.index), t.text);
            }
        }
        EXPECT_TRUE(std::filesystem::exists(std::string(SHIPPED_LANGUAGE_DIR) + "/" + Lang_Name(file) + ".bmp"));
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(SHIPPED_LANGUAGE_DIR) + "/DefaultFlag.bmp"));
}
