#include "Language_Code.h"

#include <gtest/gtest.h>

TEST(Language_Code, Names_In_Their_Own_Language_Or_In_English)
{
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"Italiano", "it"}, {"italiano", "it"}, {"ITALIAN", "it"},  {"Deutsch", "de"},  {"Français", "fr"},
        {"Francais", "fr"}, {"Português", "pt"}, {"Русский", "ru"}, {"中文", "zh_CN"},
        // English needs no translation; an unknown name or a near miss gets none.
        {"English", ""},    {"Klingon", ""},     {"Italiano ", ""},  {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Language_Code(c.name), c.code) << c.name;
}
