/*
 * Tests the program settings XML. Settings_Document builds the exact text, Save_Setting writes it
 * to a path, and Read_Settings fills a Program_State from a file. Reading treats each value on its
 * own, so missing elements get their defaults, and an unreadable or unexpected document gives
 * defaults throughout without an error. A failed write throws a runtime_error naming the path.
 */
#include "Settings_File.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Writes content to Struttor.xml and reads it into a state preset with leftover texts. Each check
// therefore also shows that reading replaces values the file lacks instead of keeping them.
Program_State Read(const Temp_Dir& dir, const std::string& content)
{
    const fs::path p = dir.path / "Struttor.xml";
    Write_Bytes(p, content);
    Program_State s;
    s.Conf_Name = "leftover";
    s.Language = "leftover";
    Read_Settings(p.string(), s);
    return s;
}

// Wraps one element inside lastinternet, e.g. Internet("a", "1") gives
// <Conf_Settings><lastinternet><a>1</a></lastinternet></Conf_Settings>.
std::string Internet(const char* leaf, const char* text)
{
    return std::string("<Conf_Settings><lastinternet><") + leaf + ">" + text + "</" + leaf
        + "></lastinternet></Conf_Settings>";
}

} // namespace

TEST(Settings_File, Writes_The_Exact_Document_And_Reads_It_Back)
{
    Temp_Dir dir;
    Program_State s;
    Apply_Setting_Defaults(s);
    s.Conf_Name = "Plant A";
    s.Enable_Internet = true;
    // Element order is fixed, nothing separates the elements, and booleans are written as 0 or 1.
    EXPECT_EQ(Settings_Document(s),
              "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
              "<lastipadd><ipaddress>192.168.2.205</ipaddress><updateoption>0</updateoption><readback>1</readback></lastipadd>"
              "<lastlang><language>English</language></lastlang>"
              "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
              "</lastinternet></Conf_Settings>");

    Program_State w;
    // A UTF-8 name with XML special characters must round-trip unchanged, together with every
    // non-default value.
    w.Conf_Name = "Caf\xC3\xA9 <&> \"x\"";
    w.Last_IP_Address = "10.0.0.1";
    w.Update_Option = 2;
    w.Read_Back = false;
    w.Language = "Deutsch";
    w.Enable_Internet = false;
    w.Enable_Update = true;
    w.Jump_Field_Tables = true;
    w.Double_Click_Auto_Size = true;
    const std::string path = (dir.path / "Struttor.xml").string();
    Save_Setting(path, w);
    Program_State r;
    Read_Settings(path, r);
    EXPECT_EQ(r.Conf_Name, w.Conf_Name);
    EXPECT_EQ(r.Last_IP_Address, "10.0.0.1");
    EXPECT_EQ(r.Update_Option, 2);
    EXPECT_FALSE(r.Read_Back);
    EXPECT_EQ(r.Language, "Deutsch");
    EXPECT_FALSE(r.Enable_Internet);
    EXPECT_TRUE(r.Enable_Update);
    EXPECT_TRUE(r.Jump_Field_Tables);
    EXPECT_TRUE(r.Double_Click_Auto_Size);

    // Empty and all-space names round-trip too: nothing is trimmed or replaced by a default.
    w.Conf_Name.clear();
    Save_Setting(path, w);
    Read_Settings(path, r);
    EXPECT_EQ(r.Conf_Name, "");

    w.Conf_Name = "   ";
    Save_Setting(path, w);
    Read_Settings(path, r);
    EXPECT_EQ(r.Conf_Name, "   ");

    // A carriage return (from a hand-edited "&#13;") must not come back as a line feed.
    w.Conf_Name = "a\rb\nc\r\n";
    Save_Setting(path, w);
    Read_Settings(path, r);
    EXPECT_EQ(r.Conf_Name, w.Conf_Name);
}

TEST(Settings_File, Missing_Odd_And_Malformed_Content_Gives_Defaults_Per_Value)
{
    Temp_Dir dir;
    // Only the language is present, so every other value falls back to its default.
    Program_State s = Read(dir, "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
    EXPECT_EQ(s.Language, "Deutsch");
    EXPECT_EQ(s.Conf_Name, "");
    EXPECT_EQ(s.Last_IP_Address, "192.168.2.205");
    EXPECT_TRUE(s.Read_Back);
    EXPECT_EQ(s.Update_Option, 0);

    // Each of these reads as all defaults: unbalanced tags, a declaration or comment before the
    // root, a child element inside a value, an element name cased differently, an empty file, and
    // bytes that are not XML.
    for (const char* bad : {"<Conf_Settings><lastlang><language>Deutsch</language>",     // not well-formed
                            "<?xml version=\"1.0\"?><Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
                            "<!-- c --><Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
                            "<Conf_Settings><lastlang><language>De<b/>utsch</language></lastlang></Conf_Settings>",
                            "<Conf_Settings><LastLang><language>Deutsch</language></LastLang></Conf_Settings>",
                            "", "\xFF\xFE garbage"}) {
        SCOPED_TRACE(bad);
        s = Read(dir, bad);
        EXPECT_EQ(s.Language, "English");
        EXPECT_EQ(s.Conf_Name, "");
        EXPECT_TRUE(s.Read_Back);
    }

    // Among these cases Read_Back is false only for "0". Update_Option takes "2", "3" and "-1" as
    // they stand, while an empty text, a word, or a text led by a space or '$' gives 0.
    struct Number_Case {
        const char* text;
        bool read_back;
        int update_option;
    };
    for (const Number_Case& c : {Number_Case{"0", false, 0}, Number_Case{"2", true, 2}, Number_Case{"", true, 0},
                                 Number_Case{"yes", true, 0}, Number_Case{"3", true, 3}, Number_Case{"-1", true, -1},
                                 Number_Case{" 1", true, 0}, Number_Case{"$1", true, 0}}) {
        SCOPED_TRACE(c.text);
        s = Read(dir, std::string("<Conf_Settings><lastipadd><updateoption>") + c.text + "</updateoption><readback>"
                          + c.text + "</readback></lastipadd></Conf_Settings>");
        EXPECT_EQ(s.Read_Back, c.read_back);
        EXPECT_EQ(s.Update_Option, c.update_option);
    }

    // Booleans are true only for the exact text "1", and element names are matched case by case.
    EXPECT_TRUE(Read(dir, Internet("enable_internet", "1")).Enable_Internet);
    EXPECT_FALSE(Read(dir, Internet("enable_internet", "true")).Enable_Internet);
    EXPECT_FALSE(Read(dir, Internet("enable_internet", " 1")).Enable_Internet);
    EXPECT_TRUE(Read(dir, Internet("Double_Click_Auto_Size", "1")).Double_Click_Auto_Size);
    EXPECT_FALSE(Read(dir, Internet("double_click_auto_size", "1")).Double_Click_Auto_Size);
    // Texts are taken as they stand.
    EXPECT_EQ(Read(dir, "<Conf_Settings><lastproj><projectname> Plant </projectname></lastproj></Conf_Settings>").Conf_Name,
              " Plant ");
}

// The chosen port is an element that older files lack: it is written once a port was chosen,
// after everything else, and a file without it reads as no port chosen.
TEST(Settings_File, Chosen_Port_Is_An_Optional_Last_Element)
{
    Temp_Dir dir;
    Program_State s;
    Apply_Setting_Defaults(s);
    const std::string without = Settings_Document(s);
    EXPECT_EQ(without.find("lastport"), std::string::npos);

    // Once a port is set it goes just before the closing root tag, and the rest of the document
    // stays as it was.
    s.Last_Port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    const std::string with = Settings_Document(s);
    EXPECT_EQ(with, without.substr(0, without.size() - std::string("</Conf_Settings>").size())
                        + "<lastport><port>" + s.Last_Port + "</port></lastport></Conf_Settings>");
    const std::string path = (dir.path / "Struttor.xml").string();
    Save_Setting(path, s);
    Program_State r;
    Read_Settings(path, r);
    EXPECT_EQ(r.Last_Port, s.Last_Port);

    // A file without lastport clears Last_Port, even where the state already held a value.
    r = Read(dir, without);
    EXPECT_EQ(r.Last_Port, "");
    r.Last_Port = "leftover";
    Write_Bytes(dir.path / "Struttor.xml", without);
    Read_Settings(path, r);
    EXPECT_EQ(r.Last_Port, "");
}

TEST(Settings_File, Failed_Write_Names_The_Path)
{
    Temp_Dir dir;
    Program_State s;
    Apply_Setting_Defaults(s);
    // A missing folder, and a folder in the way of the file: both fail whatever the user's rights.
    fs::create_directories(dir.path / "Struttor.xml" / "inside");
    for (const fs::path& p : {dir.path / "missing" / "Struttor.xml", dir.path / "Struttor.xml"}) {
        try {
            Save_Setting(p.string(), s);
            ADD_FAILURE() << "no error for " << p;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
    // The failed write must leave the folder in the way, and its contents, in place.
    EXPECT_TRUE(fs::is_directory(dir.path / "Struttor.xml" / "inside"));
}
