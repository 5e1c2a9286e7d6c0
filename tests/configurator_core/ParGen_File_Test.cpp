/*
 * Tests for reading, writing and checking ParGen.xml, whose values are held in ParGen_Values.
 * Loading falls back to defaults for a missing file, and also for any element that is absent or
 * does not parse. Saving writes a fixed element order with a version comment, and on failure it
 * must neither replace the file nor leave a temporary behind. Controllo_Dati returns the entry
 * number of the first failed check, or nothing when all pass, and Check_Dati_HB matches heartbeat
 * data text against a byte count.
 */
#include "Configuration_Fixture.h"

#include "ParGen_File.h"

#include <gtest/gtest.h>

#include <functional>

using namespace config_test;

namespace {

std::string ParGen_With(const std::string& elements)
{
    // The same trailing version comment that the save writes, so saved text can be compared
    // exactly.
    return "<General_Parameter>" + elements + "</General_Parameter><!--SW_VERSION = 2.000-->";
}

TEST(ParGen_File, MissingFileGivesDefaults)
{
    Temp_Folder dir;
    const ParGen_Values v = Load_ParGen_File(dir / "ParGen.xml");
    EXPECT_EQ(v.CAN_Baud, 6);   // "250K", what the compiler builds without the file
    EXPECT_EQ(ParGen_Values{}.CAN_Baud, 9);   // "1000K", what it builds for a file without CAN_Baud
    EXPECT_FALSE(v.CAN_EN_HB);
    EXPECT_EQ(v.CAN_COB_Time, "1000");
    EXPECT_EQ(v.CAN_COB_HB, "0x101");
    EXPECT_EQ(v.CAN_COB_Type_HB, 0);
    EXPECT_EQ(v.CAN_NB_HB, "1");
    EXPECT_EQ(v.CAN_Data_HB, "00");
    EXPECT_EQ(v.Baudrate, 3);
    EXPECT_EQ(v.Parita, 0);
    EXPECT_EQ(v.Time_Out, "1000");
    EXPECT_EQ(v.Delay_Cyclic, "100");
}

TEST(ParGen_File, SaveWritesTheExactLayout)
{
    Temp_Folder dir;
    ParGen_Values v;
    v.CAN_Baud = 5;
    v.CAN_EN_HB = true;
    v.CAN_COB_HB = "0x701";
    v.CAN_Data_HB = "05 7F";
    // Baudrate -1 and an empty Time_Out are written as they stand; untouched fields keep their
    // defaults, such as CAN_COB_Time 1000.
    v.Baudrate = -1;
    v.Time_Out = "";
    Save_ParGen_File(dir / "ParGen.xml", v);
    // The element order is fixed, with no whitespace between elements.
    EXPECT_EQ(Read_Text(dir / "ParGen.xml"),
              "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB>"
              "<CAN_COB_Time>1000</CAN_COB_Time><CAN_COB_HB>0x701</CAN_COB_HB>"
              "<CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>1</CAN_NB_HB>"
              "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>-1</Baudrate><Parita>0</Parita>"
              "<Time_Out></Time_Out><Delay_Cyclic>100</Delay_Cyclic>"
              "</General_Parameter><!--SW_VERSION = 2.000-->");
}

TEST(ParGen_File, SaveAndLoadKeepWhatWasTyped)
{
    Temp_Folder dir;
    ParGen_Values v;
    // Values the checks would reject, such as leading blanks, empty text, "x" and markup
    // characters in Time_Out, must come back unchanged through the XML.
    v.CAN_Baud = 0;
    v.CAN_EN_HB = true;
    v.CAN_COB_Time = " 1000";
    v.CAN_COB_HB = "";
    v.CAN_COB_Type_HB = 1;
    v.CAN_NB_HB = "x";
    v.CAN_Data_HB = " ";
    v.Baudrate = 7;
    v.Parita = 2;
    v.Time_Out = "<&\">";
    v.Delay_Cyclic = "0x10";
    Save_ParGen_File(dir / "ParGen.xml", v);
    EXPECT_EQ(Load_ParGen_File(dir / "ParGen.xml"), v);
}

TEST(ParGen_File, LoadTakesEachElementOnItsOwn)
{
    // Each case writes one file and expects the defaults with the lambda's changes applied.
    struct Case {
        std::string elements;
        std::function<void(ParGen_Values&)> expect;   // changes from the defaults
    };
    // CAN_EN_HB becomes true only for exactly "1". Non-numeric text keeps the default, while
    // out-of-range numbers (Baudrate 12, Parita 3, CAN_Baud 10, CAN_COB_Type_HB 2) give -1. Hex
    // such as 0x7 is read, and text fields keep empty or blank values as written.
    const Case cases[] = {
        {"<CAN_EN_HB>true</CAN_EN_HB>", [](ParGen_Values&) {}},
        {"<CAN_EN_HB> 1</CAN_EN_HB>", [](ParGen_Values&) {}},
        {"<CAN_EN_HB>1</CAN_EN_HB>", [](ParGen_Values& v) { v.CAN_EN_HB = true; }},
        {"<Baudrate>abc</Baudrate>", [](ParGen_Values&) {}},
        {"<Baudrate>12</Baudrate>", [](ParGen_Values& v) { v.Baudrate = -1; }},
        {"<Baudrate>0x7</Baudrate>", [](ParGen_Values& v) { v.Baudrate = 7; }},
        {"<Parita>3</Parita>", [](ParGen_Values& v) { v.Parita = -1; }},
        {"<CAN_Baud>x</CAN_Baud>", [](ParGen_Values&) {}},
        {"<CAN_Baud>10</CAN_Baud>", [](ParGen_Values& v) { v.CAN_Baud = -1; }},
        {"<CAN_COB_Type_HB>2</CAN_COB_Type_HB>", [](ParGen_Values& v) { v.CAN_COB_Type_HB = -1; }},
        {"<CAN_COB_Time></CAN_COB_Time><Delay_Cyclic> </Delay_Cyclic>",
         [](ParGen_Values& v) { v.CAN_COB_Time = ""; v.Delay_Cyclic = " "; }},
        // Order and whitespace between elements do not matter.
        {"\n  <Time_Out>5</Time_Out>\n  <CAN_Baud>2</CAN_Baud>\n",
         [](ParGen_Values& v) { v.Time_Out = "5"; v.CAN_Baud = 2; }},
    };
    Temp_Folder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        Write_Text(dir / "ParGen.xml", ParGen_With(c.elements));
        ParGen_Values expected;
        c.expect(expected);
        EXPECT_EQ(Load_ParGen_File(dir / "ParGen.xml"), expected);
    }
}

TEST(ParGen_File, MalformedFileIsAnErrorNamingIt)
{
    Temp_Folder dir;
    // The closing tag of CAN_Baud is missing, so the XML does not parse.
    Write_Text(dir / "ParGen.xml", "<General_Parameter><CAN_Baud>5</General_Parameter>");
    try {
        Load_ParGen_File(dir / "ParGen.xml");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "ParGen.xml").string()), std::string::npos) << e.what();
    }
}

TEST(ParGen_File, FailedSaveNamesThePathAndKeepsTheOldFile)
{
    Temp_Folder dir;
    // A directory in the file's place makes the save fail; the error names the file and the
    // directory is left as it was.
    std::filesystem::create_directory(dir / "ParGen.xml");   // a folder in the file's place
    try {
        Save_ParGen_File(dir / "ParGen.xml", ParGen_Values{});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ParGen.xml"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ParGen.xml"));
}

TEST(ParGen_File, ReadOnlyFileIsNotReplaced)
{
    // The owner took the write permission away: a save must fail, not replace the file.
    Temp_Folder dir;
    const std::filesystem::path path = dir / "ParGen.xml";
    const std::string old = ParGen_With("<CAN_Baud>5</CAN_Baud>");
    Write_Text(path, old);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    try {
        Save_ParGen_File(path, ParGen_Values{});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read_Text(path), old);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(ParGen_File, ControlloDatiBoundaries)
{
    struct Case {
        const char* what;
        std::function<void(ParGen_Values&)> change;
        std::optional<int> entry;
    };
    // hb enables the heartbeat before applying a change; the heartbeat fields are checked only
    // when CAN_EN_HB is set.
    auto hb = [](std::function<void(ParGen_Values&)> f) {
        return [f](ParGen_Values& v) { v.CAN_EN_HB = true; f(v); };
    };
    // Limits shown: heartbeat time at most 36000000 and not empty or negative (424). COB-ID at
    // most 0x7FF for type 0 (425), else at most 0x1FFFFFFF, type -1 included (426). Byte count 0
    // or 9 rejected (427), data tokens matching the count (428). Time_Out at most 65535 with no
    // trailing blank (422), Delay_Cyclic at most 0xFFFF (423). Heartbeat is checked before
    // Time_Out, and Time_Out before the delay.
    const Case cases[] = {
        {"defaults", [](ParGen_Values&) {}, std::nullopt},
        {"heartbeat off accepts anything",
         [](ParGen_Values& v) { v.CAN_COB_Time = ""; v.CAN_COB_HB = "z"; v.CAN_NB_HB = "99"; v.CAN_Data_HB = ""; },
         std::nullopt},
        {"heartbeat defaults", hb([](ParGen_Values&) {}), std::nullopt},
        {"HB time max", hb([](ParGen_Values& v) { v.CAN_COB_Time = "36000000"; }), std::nullopt},
        {"HB time above", hb([](ParGen_Values& v) { v.CAN_COB_Time = "36000001"; }), 424},
        {"HB time empty", hb([](ParGen_Values& v) { v.CAN_COB_Time = ""; }), 424},
        {"11-bit max hex", hb([](ParGen_Values& v) { v.CAN_COB_HB = "0x7FF"; }), std::nullopt},
        {"11-bit max dec", hb([](ParGen_Values& v) { v.CAN_COB_HB = "2047"; }), std::nullopt},
        {"11-bit above", hb([](ParGen_Values& v) { v.CAN_COB_HB = "0x800"; }), 425},
        {"29-bit 0x800", hb([](ParGen_Values& v) { v.CAN_COB_HB = "0x800"; v.CAN_COB_Type_HB = 1; }), std::nullopt},
        {"29-bit max", hb([](ParGen_Values& v) { v.CAN_COB_HB = "0x1FFFFFFF"; v.CAN_COB_Type_HB = 1; }), std::nullopt},
        {"29-bit above", hb([](ParGen_Values& v) { v.CAN_COB_HB = "0x20000000"; v.CAN_COB_Type_HB = 1; }), 426},
        {"no type chosen counts as 29-bit",
         hb([](ParGen_Values& v) { v.CAN_COB_HB = "0x800"; v.CAN_COB_Type_HB = -1; }), std::nullopt},
        {"bytes 0", hb([](ParGen_Values& v) { v.CAN_NB_HB = "0"; }), 427},
        {"bytes 9", hb([](ParGen_Values& v) { v.CAN_NB_HB = "9"; }), 427},
        {"three tokens", hb([](ParGen_Values& v) { v.CAN_NB_HB = "3"; v.CAN_Data_HB = "  01  a2  FF  "; }), std::nullopt},
        {"two of three tokens", hb([](ParGen_Values& v) { v.CAN_NB_HB = "3"; v.CAN_Data_HB = "01 a2"; }), 428},
        {"empty data", hb([](ParGen_Values& v) { v.CAN_Data_HB = ""; }), 428},
        {"TimeOut max", [](ParGen_Values& v) { v.Time_Out = "65535"; }, std::nullopt},
        {"TimeOut above", [](ParGen_Values& v) { v.Time_Out = "65536"; }, 422},
        {"TimeOut empty", [](ParGen_Values& v) { v.Time_Out = ""; }, 422},
        {"TimeOut trailing blank", [](ParGen_Values& v) { v.Time_Out = "1000 "; }, 422},
        {"TimeOut checked before delay", [](ParGen_Values& v) { v.Time_Out = "-1"; v.Delay_Cyclic = "-1"; }, 422},
        {"delay max", [](ParGen_Values& v) { v.Delay_Cyclic = "0xFFFF"; }, std::nullopt},
        {"delay above", [](ParGen_Values& v) { v.Delay_Cyclic = "65536"; }, 423},
        {"heartbeat checked first", hb([](ParGen_Values& v) { v.CAN_COB_Time = "-1"; v.Time_Out = ""; }), 424},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParGen_Values v;
        c.change(v);
        EXPECT_EQ(Controllo_Dati(v), c.entry);
    }
}

TEST(ParGen_File, CheckDatiHB)
{
    struct Case {
        const char* text;
        int count;
        bool ok;
    };
    // Tokens are one or two hex digits separated by spaces only; tabs may pad the text but do not
    // separate tokens. A 0x or $ prefix, three digits or a sign fail, the token count must equal
    // count exactly, and empty or blank text fails.
    const Case cases[] = {
        {"0A a 00FF", 3, true},  {"\t01\t", 1, true},    {"01\t02", 1, false},   // tab is no separator
        {"0x0A", 1, false},      {"$0A", 1, false},      {"100", 1, false},
        {"-1", 1, false},        {"", 0, false},         {"   ", 1, false},
        {"01 02", 3, false},     {"01 02 03", 2, false}, {"FF", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Check_Dati_HB(c.text, c.count), c.ok);
    }
}

} // namespace
