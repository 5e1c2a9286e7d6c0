/*
 * Covers the version helpers. Conv_Version reads a number from text with an optional VER. in
 * front, Is_Newer_Version tells whether a server answer is above the version in use, and the
 * address helpers build their links on the site named in STRUTTOR_SITE.
 */
#include "Test_Support.h"
#include "Version_Check.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Version_Check, Conv_Version)
{
    // Blanks around the number are allowed, and exactly three digits must follow the point, so
    // 2.013 gives 2013. 12.00 and 2.01 give -1, as do letters among the digits, empty text, a bare
    // VER. and any other leading word.
    const std::pair<const char*, int> cases[] = {
        {"VER. 2.013", 2013}, {"2.000", 2000}, {"VER.   2.500  ", 2500}, {"VER. 12.00", -1}, {"VER. 2.01", -1},
        {"VER. x.013", -1},   {"VER. 2.0a3", -1}, {"", -1}, {"VER. ", -1}, {"a b 2.013", -1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Conv_Version(text), value) << text;
}

TEST(Version_Check, Newer_Only_When_Higher)
{
    // Case of VER. and surrounding blanks or line ends do not matter. Text Conv_Version refuses,
    // such as an error page, counts as not newer, and 2.000 itself is not newer.
    const std::pair<const char*, bool> cases[] = {
        {"VER. 2.001", true}, {"VER. 2.000", false}, {"ver. 2.500", true}, {"  VER. 3.000\r\n", true},
        {"VER. 0.000", false}, {"ver. 0.000", false}, {"", false}, {"VER. 12.00", false}, {"VER. 1.999", false},
        {"<html>error</html>", false},
    };
    for (const auto& [answer, newer] : cases)
        EXPECT_EQ(Is_Newer_Version(answer), newer) << answer;
}

TEST(Version_Check, Addresses_Follow_The_Site_Override)
{
    Set_Environment("STRUTTOR_SITE", "http://127.0.0.1:8080");
    EXPECT_EQ(Version_Query_Address(), "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=DU20958");
    EXPECT_EQ(Download_Page_Address(), "http://127.0.0.1:8080/Home/download/download.asp#VI20958");
    EXPECT_EQ(Home_Page_Address(), "http://127.0.0.1:8080/HOME/default.asp?frompg=DU20958");
    // Once the variable is removed, Maker_Site falls back to Default_Site, so the override leaves
    // nothing behind for later tests.
    Unset_Environment("STRUTTOR_SITE");
    EXPECT_EQ(Maker_Site(), Default_Site);
}
