// What the editors write on OK when the file is not quite what they showed: written meanwhile
// by another window or program, or holding texts longer than a cell holds.
#include "Configuration_Fixture.h"

#include "ParGen_Editor.h"
#include "Request_Editor.h"
#include "UTF8_Text.h"

#include <gtest/gtest.h>

using namespace config_test;

namespace {

const std::string Row_A =
    R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="A"/>)";
const std::string Row_B =
    R"(<row COB="0x182" CAN_Type="0" ID_Modbus="2" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="B"/>)";

// Whatever another writer did to the file after Show (wrote it, made it, removed it), the
// editor's save writes nothing until told to overwrite; without such a change it just saves.
TEST(Editor_Save, AnotherWritersChangeIsNeverOverwrittenSilently)
{
    const struct {
        const char* name;
        std::optional<std::string> at_show;   // the file when the editor shows it; nothing: missing
        std::optional<std::string> meanwhile; // what the other writer leaves; nothing: removed
    } cases[] = {
        {"written again", Request_Xml(Row_A), Request_Xml(Row_B)},
        {"made", std::nullopt, Request_Xml(Row_B)},
        {"removed", Request_Xml(Row_A), std::nullopt},
        {"same length, other bytes", Request_Xml(Row_A), Request_Xml(Row_A).replace(Request_Xml(Row_A).find("\"A\""), 3, "\"Z\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Folder dir;
        const auto file = dir / "var.xml";
        if (c.at_show) Write_Text(file, *c.at_show);
        Request_Editor editor(Request_Kind::Read);
        editor.Show(file);
        if (c.meanwhile) Write_Text(file, *c.meanwhile);
        else std::filesystem::remove(file);
        editor.Table().Set_Row(1, {"0x300", "CAN 2.0A (11 bits)", "9", "0", "Coil Status", "1", "0", "0", "mine"});

        const auto asked = editor.Check_And_Save(file);
        EXPECT_TRUE(asked.changed_on_disk);
        EXPECT_EQ(std::filesystem::exists(file), c.meanwhile.has_value());
        if (c.meanwhile) {
            EXPECT_EQ(Read_Text(file), *c.meanwhile);
        }

        EXPECT_FALSE(editor.Check_And_Save(file, true).changed_on_disk);
        EXPECT_NE(Read_Text(file).find("Mnemonic=\"mine\""), std::string::npos);
        // The file is the editor's own now: the next save asks nothing.
        editor.Table().Set_Cell(1, Request_Col::Read_Mnemonic, "again");
        EXPECT_FALSE(editor.Check_And_Save(file).changed_on_disk);
        EXPECT_NE(Read_Text(file).find("Mnemonic=\"again\""), std::string::npos);
    }

    // The communication window's editor asks the same way; a file nobody touched is saved.
    Temp_Folder dir;
    const auto file = dir / "ParGen.xml";
    ParGen_Editor editor;
    editor.Show(file);
    Save_ParGen_File(file, ParGen_Values{.CAN_Baud = 5});
    editor.Values().CAN_Baud = 7;
    EXPECT_TRUE(editor.Check_And_Save(file).changed_on_disk);
    EXPECT_EQ(Load_ParGen_File(file).CAN_Baud, 5);
    editor.Show(file);
    editor.Values().CAN_Baud = 7;
    EXPECT_FALSE(editor.Check_And_Save(file).changed_on_disk);
    EXPECT_EQ(Load_ParGen_File(file).CAN_Baud, 7);
}

// A text longer than a cell holds is shown cut at a character's end; the file was not shown
// whole, so the first save keeps it as <name>.bak.
TEST(Editor_Save, LongTextsInAFileAreCutAndTheFileKept)
{
    Temp_Folder dir;
    const auto file = dir / "var.xml";
    std::string long_text;
    for (int i = 0; i < 500000; ++i) long_text += "\xC3\xA9";   // é, two bytes each
    const std::string original = Request_Xml(
        R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic=")" +
        long_text + R"("/>)");
    Write_Text(file, original);

    Request_Editor editor(Request_Kind::Read);
    const Request_Load_Result loaded = editor.Show(file);
    EXPECT_EQ(loaded.cells_cut, 1);
    const std::string& cell = editor.Table().Cell(1, Request_Col::Read_Mnemonic);
    EXPECT_EQ(Cell_Chars(cell), Max_Cell_Chars);
    EXPECT_TRUE(Is_Valid_UTF8(cell));
    EXPECT_TRUE(editor.Backup_Pending());

    const auto saved = editor.Check_And_Save(file);
    EXPECT_EQ(saved.backup, dir / "var.xml.bak");
    EXPECT_EQ(Read_Text(dir / "var.xml.bak"), original);
    EXPECT_LT(std::filesystem::file_size(file), 2000u);
}

} // namespace
