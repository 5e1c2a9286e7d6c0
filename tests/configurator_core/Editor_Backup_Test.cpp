/*
 * Tests of when the request and ParGen editors keep the file on disk as <name>.bak before they
 * save. A copy is kept when the file could not be read whole or held more rows than the table
 * shows. No copy is kept when the file read fine or the check refused the save. Show loads the
 * file and marks a backup as pending; Check_And_Save checks the values, keeps the old text if a
 * backup is pending, writes the file, and reports either the backup path or the failure. The last
 * test checks that Compile_Before_Update leaves the previous image in place when compiling fails.
 */
#include "Configuration_Fixture.h"

#include "ParGen_Editor.h"
#include "Request_Editor.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

using namespace config_test;

namespace {

const std::string Good_Row =
    R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic="Temp"/>)";

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(Editor_Backup, UnreadableRequestFileIsKeptBeforeTheFirstSave)
{
    Temp_Folder dir;
    const auto file = dir / "var.xml";
    // The second row lacks most attributes, so Show throws, yet the good first row is kept in the
    // table.
    const std::string broken = Request_Xml(Good_Row + R"(<row COB="2" CAN_Type="0"/>)");
    Write_Text(file, broken);

    Request_Editor editor(Request_Kind::Read);
    try {
        editor.Show(file);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The error text names the bad row and the path where the unread file will be kept.
        const std::string text = Load_Error_Text(e.what(), file);
        EXPECT_TRUE(Has(text, "row 2")) << text;
        EXPECT_TRUE(Has(text, (dir / "var.xml.bak").string())) << text;
    }
    EXPECT_EQ(editor.Table().Cell(1, Request_Col::COB), "0x181");
    EXPECT_TRUE(editor.Backup_Pending());

    // The first save keeps the unreadable text in the .bak and writes only the row the editor
    // holds.
    const auto first = editor.Check_And_Save(file);
    EXPECT_FALSE(first.failure);
    EXPECT_EQ(first.backup, dir / "var.xml.bak");
    EXPECT_EQ(Read_Text(dir / "var.xml.bak"), broken);
    EXPECT_EQ(Read_Text(file), Request_Xml(Good_Row));

    // A link planted where the backup goes is replaced by the backup, its file left alone.
    Write_Text(dir / "victim", "precious");
    Write_Text(file, broken);
    std::filesystem::remove(dir / "var.xml.bak");
    std::error_code no_link;
    std::filesystem::create_symlink(dir / "victim", dir / "var.xml.bak", no_link);
    // Windows lets only some accounts make links, and wine none.
    if (no_link) GTEST_SKIP() << "no symbolic link here: " << no_link.message();
    EXPECT_THROW(editor.Show(file), std::runtime_error);
    EXPECT_EQ(editor.Check_And_Save(file).backup, dir / "var.xml.bak");
    EXPECT_EQ(Read_Text(dir / "victim"), "precious");
    // symlink_status looks at the link itself; a regular file there means the link was replaced,
    // not written through.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "var.xml.bak")));
    EXPECT_EQ(Read_Text(dir / "var.xml.bak"), broken);

    // The file on disk is the editor's now: a second save keeps no further copy.
    editor.Table().Set_Cell(1, Request_Col::Read_Mnemonic, "changed");
    EXPECT_FALSE(editor.Check_And_Save(file).backup);
    EXPECT_EQ(Read_Text(dir / "var.xml.bak"), broken);
}

TEST(Editor_Backup, FileWithMoreRowsThanTheTableIsKeptBeforeTheSave)
{
    Temp_Folder dir;
    const auto file = dir / "var.xml";
    std::string rows;
    // 502 rows, two more than the 500 the table holds, so rows_left_out is 2.
    for (int i = 0; i < 502; ++i) rows += Good_Row;
    Write_Text(file, Request_Xml(rows));

    Request_Editor editor(Request_Kind::Read);
    const Request_Load_Result result = editor.Show(file);
    EXPECT_EQ(result.rows_left_out, 2);
    const std::string warning = Too_Many_Rows_Text(file, result);
    EXPECT_TRUE(Has(warning, "holds 502 rows; only the first 500 are shown")) << warning;
    EXPECT_TRUE(Has(warning, "var.xml.bak")) << warning;

    EXPECT_TRUE(editor.Check_And_Save(file).backup);
    EXPECT_EQ(Read_Text(dir / "var.xml.bak"), Request_Xml(rows));
}

TEST(Editor_Backup, GoodFileOrFailedCheckKeepsNoCopy)
{
    Temp_Folder dir;
    const auto file = dir / "var2.xml";
    Request_Editor editor(Request_Kind::Write);
    editor.Show(file);   // missing file: an empty table, nothing to keep
    editor.Table().Set_Row(1, {"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", ""});
    EXPECT_FALSE(editor.Check_And_Save(file).backup);

    // A cut-off file makes Show throw and marks a backup as pending. The save below is refused, so
    // no .bak appears and the file keeps its broken text.
    Write_Text(file, "<COB_Request><row");
    EXPECT_THROW(editor.Show(file), std::runtime_error);
    editor.Table().Set_Row(1, {"0x201", "", "1", "16", "Holding Register", "2", ""});
    const auto refused = editor.Check_And_Save(file);
    // Row 1, with an empty CAN_Type cell, fails check 615 on that column.
    EXPECT_EQ(refused.failure, (Request_Check_Failure{1, 615, Request_Col::CAN_Type}));
    EXPECT_FALSE(std::filesystem::exists(dir / "var2.xml.bak"));
    EXPECT_EQ(Read_Text(file), "<COB_Request><row");
}

TEST(Editor_Backup, UnreadableParGenOpensWithDefaultsAndIsKept)
{
    Temp_Folder dir;
    const auto file = dir / "ParGen.xml";
    Write_Text(file, "<General_Parameter><CAN_Baud>5");
    ParGen_Editor editor;
    // For ParGen an unreadable file does not throw: Show returns the error text and loads the
    // default values.
    const auto error = editor.Show(file);
    ASSERT_TRUE(error);
    EXPECT_TRUE(Has(*error, file.string())) << *error;
    EXPECT_EQ(editor.Values(), ParGen_Values{});

    editor.Values().Time_Out = "";
    // An empty Time_Out fails with 422 before anything is written, so no .bak appears.
    EXPECT_EQ(editor.Check_And_Save(file).failure, 422);
    EXPECT_FALSE(std::filesystem::exists(dir / "ParGen.xml.bak"));

    editor.Values().Time_Out = "200";
    EXPECT_EQ(editor.Check_And_Save(file).backup, dir / "ParGen.xml.bak");
    EXPECT_EQ(Read_Text(dir / "ParGen.xml.bak"), "<General_Parameter><CAN_Baud>5");
    // After the save the file reads cleanly, so Show returns no error and shows the saved value.
    EXPECT_FALSE(editor.Show(file));
    EXPECT_EQ(editor.Values().Time_Out, "200");
}

TEST(Editor_Backup, CompileBeforeUpdate)
{
    Temp_Folder dir;
    Write_Text(dir / "var.xml", Request_Xml(Good_Row));
    // A good var.xml compiles; its single row gives a request image of one 32-byte record.
    EXPECT_EQ(Compile_Before_Update(dir.Path()), std::nullopt);
    EXPECT_EQ(std::filesystem::file_size(dir / "bin" / "bank_Polls.bin"), 32u);

    Write_Text(dir / "var.xml", Request_Xml(R"(<row COB="x"/>)"));
    const auto error = Compile_Before_Update(dir.Path());
    ASSERT_TRUE(error);
    EXPECT_TRUE(Has(*error, "var.xml")) << *error;
    // The bad row makes compiling fail, and the image from the earlier compile is still there at
    // 32 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "bin" / "bank_Polls.bin"), 32u);
}

} // namespace
