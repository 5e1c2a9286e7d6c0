// Json_String is shared by struttorc's dumps and the update tool's log and events.
#include "Json_Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Json_Text, EscapesQuotesBackslashesAndControlCharacters)
{
    EXPECT_EQ(Json_String("a\"b\\c\n\r\t\x01\x1F"), R"("a\"b\\c\n\r\t\u0001\u001F")");
    EXPECT_EQ(Json_String(std::string("nul\0inside", 10)), R"("nul\u0000inside")");
}

// JSON is UTF-8: valid sequences pass, every byte outside one becomes U+FFFD.
TEST(Json_Text, StringIsValidUtf8WhateverTheBytes)
{
    const std::string R = "\xEF\xBF\xBD";
    const struct {
        std::string bytes, json;
    } cases[] = {
        {"bank_PG.bin", "\"bank_PG.bin\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"x\xFFy", "\"x" + R + "y\""},
        {"\xFE\xFF", "\"" + R + R + "\""},
        {"cut \xE2\x82", "\"cut " + R + R + "\""},
        {"overlong \xC0\xAF", "\"overlong " + R + R + "\""},
        {"surrogate \xED\xA0\x80", "\"surrogate " + R + R + R + "\""},
        {"above \xF4\x90\x80\x80", "\"above " + R + R + R + R + "\""},
        {"latin-1 \xE9\"", "\"latin-1 " + R + "\\\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Json_String(c.bytes), c.json);
    }
}

