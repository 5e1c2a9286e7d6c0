#include "ULanguage.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const std::string P = "\xC2\xB6"; // pilcrow in UTF-8

Message_Catalogue Builtin()
{
    Message_Catalogue c;
    c.Load_Builtin();
    return c;
}

} // namespace

// 253 texts, plus entry 31 (the USB update button's hint when its program is missing), entries
// 742 to 745 (the update window's errors for a tool that cannot be started and for a file the
// update needs that is missing, and its line of the last update), entry 803 (the question before rows after a blank COB-ID are left out of a save),
// entries 804 to 820 (CSV import and export, block paste), entry 551 (the read table's Max Error
// rule), entries 850 to 859 (what is said about cells and files that do not fit, and about a
// file another writer changed) and entries 860 to 872 (a blank after a number, a second
// byte-order mark, the names and folders a new configuration refuses, the values that do not
// reach the device as written).
TEST(Catalogue, Builtin_Table_Has_300_Texts_And_Blanks_Elsewhere)
{
    Message_Catalogue c;
    EXPECT_EQ(c.Catalogue_Size(), 0);
    c.Load_Builtin();
    ASSERT_EQ(c.Catalogue_Size(), 900);
    int texts = 0;
    for (int i = 0; i < 900; ++i)
        texts += c.Get(i) != " ";
    EXPECT_EQ(texts, 300);
    EXPECT_EQ(Builtin_Texts().size(), 300u);
    EXPECT_EQ(c.Get(0), "Begin");
    EXPECT_EQ(c.Get(9), "None Configuration Opened ");
    EXPECT_EQ(c.Get(11), "Opened Configuration of the Converter : ");
    EXPECT_EQ(c.Get(317), " to ");
    EXPECT_EQ(c.Get(443), "Select the type of Modbus Read Requests (\"On Request\" or \"Cyclic\")");
    EXPECT_EQ(c.Get(506), "N\xC2\xB0");
    EXPECT_EQ(c.Get(802), "Error!!! Copy a valid row before Paste it");
    EXPECT_EQ(c.Get(803), "The table ends at the first row without COB-ID: %1 row(s) with data will not be saved, "
                          "the first is row %2. Save anyway?");
    EXPECT_EQ(c.Get(32), " ");
    EXPECT_EQ(c.Get(899), " ");
    EXPECT_THROW(c.Get(900), std::out_of_range);
    EXPECT_THROW(c.Put(-1, "x"), std::out_of_range);
}

TEST(Catalogue, Reload_Returns_To_English)
{
    Message_Catalogue c = Builtin();
    c.Put(15, "Progetto non valido");
    c.Put(32, "extra");
    c.Load_Builtin();
    EXPECT_EQ(c.Get(15), "Project not valid");
    EXPECT_EQ(c.Get(32), " ");
}

TEST(Language_Line, Reader_Rules)
{
    struct Case {
        std::string line;
        Line_Kind kind;
        int index;
        std::string text;
    };
    const Case cases[] = {
        {"STR15 = Project not valid", Line_Kind::Sets_Entry, 15, "Project not valid"},
        {"  \tSTR15 = spaced\t ", Line_Kind::Sets_Entry, 15, "spaced"},
        {"STR12=Direct", Line_Kind::Sets_Entry, 12, "Direct"},
        {"STR 7 =x=y", Line_Kind::Sets_Entry, 7, "x=y"},
        {"STR899 = last", Line_Kind::Sets_Entry, 899, "last"},
        {"STR1 = text /#/ remark", Line_Kind::Sets_Entry, 1, "text"},
        {"STR1 = /#/ only a remark", Line_Kind::Only_Remark, 1, ""},
        {"STR317 = " + P + " to " + P, Line_Kind::Sets_Entry, 317, " to "},
        {"STR317 = " + P + P, Line_Kind::Sets_Entry, 317, ""},
        {"STR5 = " + P + "a" + P + "dropped", Line_Kind::Sets_Entry, 5, "a"},
        {"STR5 = a" + P + "b", Line_Kind::Sets_Entry, 5, "a"},
        {"STR5 = " + P + " kept /#/ cut" + P, Line_Kind::Sets_Entry, 5, " kept"},
        {"STR5 =", Line_Kind::Empty_Text, 5, ""},
        {"STR5 =    ", Line_Kind::Empty_Text, 5, ""},
        {"str5 = lower", Line_Kind::Not_STR, -1, ""},
        {"; STR5 = comment", Line_Kind::Not_STR, -1, ""},
        {"", Line_Kind::Not_STR, -1, ""},
        {"STR5 no equals", Line_Kind::No_Equals, -1, ""},
        {"STRx = a", Line_Kind::Bad_Number, -1, ""},
        {"STR = a", Line_Kind::Bad_Number, -1, ""},
        {"STR$1F = a", Line_Kind::Bad_Number, -1, ""},
        {"STR99999999999 = a", Line_Kind::Bad_Number, -1, ""},
        {"STR900 = a", Line_Kind::Out_Of_Range, 900, ""},
        {"STR-1 = a", Line_Kind::Out_Of_Range, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Language_Line l = Parse_Language_Line(c.line, 900);
        EXPECT_EQ(l.kind, c.kind);
        if (c.kind == Line_Kind::Sets_Entry) {
            EXPECT_EQ(l.index, c.index);
            EXPECT_EQ(l.text, c.text);
        }
    }
    EXPECT_EQ(Parse_Language_Line("STR5 = a", 0).kind, Line_Kind::Out_Of_Range);
}

TEST(Language_File, Encodings_Decide_By_Mark_Then_Validity)
{
    Text_Encoding e;
    // "Città" in each form.
    EXPECT_EQ(Decode_Text_File("\xEF\xBB\xBF" "Citt\xC3\xA0", &e), "Citt\xC3\xA0");
    EXPECT_EQ(e, Text_Encoding::UTF8_BOM);
    EXPECT_EQ(Decode_Text_File(std::string("\xFF\xFE" "C\0i\0t\0t\0\xE0\0", 12), &e), "Citt\xC3\xA0");
    EXPECT_EQ(e, Text_Encoding::UTF16LE_BOM);
    EXPECT_EQ(Decode_Text_File(std::string("\xFE\xFF\0C\0i\0t\0t\0\xE0", 12), &e), "Citt\xC3\xA0");
    EXPECT_EQ(e, Text_Encoding::UTF16BE_BOM);
    EXPECT_EQ(Decode_Text_File("Citt\xC3\xA0", &e), "Citt\xC3\xA0");
    EXPECT_EQ(e, Text_Encoding::UTF8);
    EXPECT_EQ(Decode_Text_File("Citt\xE0 \x80 \xB6", &e), "Citt\xC3\xA0 \xE2\x82\xAC \xC2\xB6");
    EXPECT_EQ(e, Text_Encoding::Windows1252);
    // Overlong and surrogate forms are not UTF-8.
    Decode_Text_File("\xC0\xAF", &e);
    EXPECT_EQ(e, Text_Encoding::Windows1252);
    Decode_Text_File("\xED\xA0\x80", &e);
    EXPECT_EQ(e, Text_Encoding::Windows1252);
    // UTF-16 surrogate pair, and a broken one.
    EXPECT_EQ(Decode_Text_File(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Decode_Text_File(std::string("\xFF\xFE\x00\xDE", 4)), "\xEF\xBF\xBD");
}

TEST(Language_File, Applies_Every_Encoding_With_Comments_Pilcrows_And_Bad_Lines)
{
    Temp_Dir dir;
    // The same content, once per encoding: CR LF, CR and LF line ends mixed.
    const std::string body_1252 = "Remark line\r\nSTR15 = Progetto non valido\rSTR317 = \xB6 a \xB6\n"
                                  "STR16 = /#/ nothing\r\nSTR900 = out\r\nSTR0 = Inizio /#/ start\r\n"
                                  "STR0 = Comincia\r\nSTR506 = N\xB0\r\n";
    std::string utf8;
    for (unsigned char b : body_1252) {
        if (b < 0x80) {
            utf8 += static_cast<char>(b);
        } else {
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    std::string le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (unsigned char b : body_1252) {
        le += static_cast<char>(b);
        le += '\0';
        be += '\0';
        be += static_cast<char>(b);
    }
    const std::pair<const char*, std::string> files[] = {
        {"w1252.lng", body_1252}, {"utf8.lng", utf8}, {"bom.lng", "\xEF\xBB\xBF" + utf8}, {"le.lng", le}, {"be.lng", be}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Write_Bytes(dir.path / name, bytes);
        Message_Catalogue c = Builtin();
        ASSERT_TRUE(Apply_Language_File(c, dir.path / name));
        EXPECT_EQ(c.Get(15), "Progetto non valido");
        EXPECT_EQ(c.Get(317), " a ");
        EXPECT_EQ(c.Get(16), "New Version Available. Click Here for more Details");
        EXPECT_EQ(c.Get(0), "Comincia");
        EXPECT_EQ(c.Get(506), "N\xC2\xB0");
        EXPECT_EQ(c.Get(1), "Step 1");
    }
    Message_Catalogue c = Builtin();
    EXPECT_FALSE(Apply_Language_File(c, dir.path / "missing.lng"));
    EXPECT_FALSE(Apply_Language_File(c, dir.path));
    EXPECT_EQ(c.Get(15), "Project not valid");
}

TEST(Language_File, Rebuild_Starts_From_English_And_Falls_Back)
{
    Temp_Dir dir;
    Write_Bytes(dir.path / "Italiano.lng", "STR15 = Progetto non valido\nSTR0 = Inizio\n");
    Write_Bytes(dir.path / "Deutsch.lng", "STR15 = Projekt ungueltig\n");
    Message_Catalogue c;
    std::string language = "Italiano";
    Rebuild_Catalogue(c, dir.str(), language);
    EXPECT_EQ(c.Get(0), "Inizio");
    language = "Deutsch";
    Rebuild_Catalogue(c, dir.str(), language);
    EXPECT_EQ(c.Get(15), "Projekt ungueltig");
    EXPECT_EQ(c.Get(0), "Begin"); // not left over from the previous language
    EXPECT_EQ(language, "Deutsch");

    language = "Klingon";
    Rebuild_Catalogue(c, dir.str(), language);
    EXPECT_EQ(language, "English");
    EXPECT_EQ(c.Get(15), "Project not valid");
    Write_Bytes(dir.path / "English.lng", "STR15 = Project is not valid\n");
    language = "Klingon";
    Rebuild_Catalogue(c, dir.str(), language);
    EXPECT_EQ(language, "English");
    EXPECT_EQ(c.Get(15), "Project is not valid");
}

TEST(Language_File, Template_Reads_Back_To_The_Same_Catalogue)
{
    Temp_Dir dir;
    Message_Catalogue original = Builtin();
    original.Put(5, "");
    original.Put(6, "\ttabbed ");
    original.Put(7, "  ");
    original.Put(8, "a /#/ b"); // cannot be written
    std::vector<int> unwritable;
    const std::string file = Write_Language_File(original, &unwritable);
    EXPECT_EQ(unwritable, std::vector<int>{8});
    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(file.find("\r\nSTR0 = Begin\r\n"), std::string::npos);
    EXPECT_NE(file.find("STR317 = " + P + " to " + P + "\r\n"), std::string::npos);
    EXPECT_EQ(file.find("\n\n"), std::string::npos);
    EXPECT_EQ(file.find("STR32 "), std::string::npos);

    Write_Bytes(dir.path / "t.lng", file);
    Message_Catalogue read;
    read.Load_Builtin();
    read.Put(8, "a /#/ b");
    for (int i = 0; i < 900; ++i)
        if (i != 8)
            read.Put(i, "poison");
    ASSERT_TRUE(Apply_Language_File(read, dir.path / "t.lng"));
    for (int i = 0; i < 900; ++i) {
        if (original.Get(i) != " ") {
            EXPECT_EQ(read.Get(i), original.Get(i)) << "entry " << i;
        }
    }
}

TEST(Language_File, Template_Keeps_A_Builtin_Text_Blanked_By_A_Translation)
{
    // The program reads a template on top of the built-in texts: an entry that a translation
    // set to a single blank must stay blank, not fall back to the English.
    Temp_Dir dir;
    Message_Catalogue original = Builtin();
    original.Put(4, " ");
    const std::string file = Write_Language_File(original);
    EXPECT_NE(file.find("STR4 = " + P + " " + P + "\r\n"), std::string::npos);
    EXPECT_EQ(file.find("STR32 "), std::string::npos); // blanks outside the table stay out

    Write_Bytes(dir.path / "t.lng", file);
    Message_Catalogue read = Builtin();
    ASSERT_TRUE(Apply_Language_File(read, dir.path / "t.lng"));
    for (int i = 0; i < 900; ++i)
        EXPECT_EQ(read.Get(i), original.Get(i)) << "entry " << i;
}

TEST(Language_File, Any_Bytes_Decode_To_Valid_UTF8_And_Parse_In_Range)
{
    std::mt19937 random(20958);
    const std::string pieces[] = {"STR", "=", " ", "\r", "\n", "\xC2\xB6", "\xB6", "/#/", "\xFF\xFE", "\xFE\xFF",
                                  "\xEF\xBB\xBF", "12", "-", "899", "900", "\xE0", "\xED\xA0\x80", std::string(1, '\0')};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int n = random() % 40;
        for (int i = 0; i < n; ++i)
            bytes += random() % 3 ? pieces[random() % std::size(pieces)] : std::string(1, static_cast<char>(random()));
        Text_Encoding e;
        const std::string text = Decode_Text_File(bytes);
        const std::string again = Decode_Text_File(text, &e);
        // Valid UTF-8: read back unchanged (a leading U+FEFF then counts as a byte-order mark).
        if (e == Text_Encoding::UTF8_BOM) {
            ASSERT_EQ(again, text.substr(3)) << testing::PrintToString(bytes);
        } else {
            ASSERT_EQ(e, Text_Encoding::UTF8) << testing::PrintToString(bytes);
        }
        for (const std::string& line : Split_Lines(text)) {
            const Language_Line l = Parse_Language_Line(line, 900);
            if (l.kind == Line_Kind::Sets_Entry) {
                ASSERT_GE(l.index, 0);
                ASSERT_LT(l.index, 900);
            }
        }
    }
}
