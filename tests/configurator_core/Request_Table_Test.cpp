/*
 * Tests the configurator core's request tables. It covers loading request XML files into table
 * cells and turning the numeric CAN_Type and Type codes into list texts and back on save. It also
 * covers reporting of bad or damaged files, the limit of 500 rows, the stop at the first blank
 * COB-ID, and the row helpers for delete, insert, copy, paste and the Enter key. Most tests write
 * XML into a Temp_Folder, load it with Load_Request_File or through a Request_Editor, and compare
 * rows as vectors of cell texts. Table rows are numbered from 1, and the Row_Operations fixture
 * clears the shared Copy_Buffer around each test.
 */
#include "Configuration_Fixture.h"

#include "Request_Editor.h"
#include "Request_File.h"
#include "Request_Table.h"
#include "UComon.h"
#include "USavebincc.h"

#include <gtest/gtest.h>

#include <memory>

using namespace config_test;

namespace {

using Cells = std::vector<std::string>;

// Complete rows in column order. Read rows have nine cells: COB, CAN_Type, ID_Modbus,
// Address_Word, Type, Quantity, CycTime, Max_Error and Mnemonic. Write rows have seven cells and
// lack CycTime and Max_Error.
const Cells Good_Read = {"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "3", "Temp"};
const Cells Good_Write = {"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", "Set"};

// Builds a row whose cells read "row.column", e.g. Numbered(2, 3) gives {"2.1", "2.2", "2.3"}, so
// after a move each cell still shows where it came from.
Cells Numbered(int n, int columns)
{
    Cells cells;
    for (int c = 1; c <= columns; ++c) cells.push_back(std::to_string(n) + "." + std::to_string(c));
    return cells;
}

TEST(Request_Table, LoadTurnsCodesIntoListTexts)
{
    Temp_Folder dir;
    // Row 1 has CAN_Type 5 and Type 3, which the read table shows as "CAN 2.0B (29 bits)" and
    // "Input Register". Its "&amp;" comes back as "&", its leading space in COB is kept, and its
    // missing Max_Error reads as "0". The comment is skipped, while the element not named row
    // still loads as row 2: its unknown Type 7 and its empty attributes read as empty cells.
    Write_Text(dir / "var.xml", Request_Xml(
        R"(<row COB=" 0x181" CAN_Type="5" ID_Modbus="1" Address_Word="0" Type="3" Quantity="4" CycTime="10" Mnemonic="a&amp;b"/>)"
        R"(<!-- a comment is no row --><other COB="2" CAN_Type="0" ID_Modbus="" Address_Word="" Type="7" Quantity="" CycTime="" Max_Error="" Mnemonic=""/>)"));
    Request_Table table(Request_Kind::Read);
    // Text left in a cell from earlier must not survive the load, so row 5 has to end blank.
    table.Set_Cell(5, 1, "left from before");
    const Request_Load_Result result = Load_Request_File(dir / "var.xml", table);
    EXPECT_EQ(result.rows_loaded, 2);
    EXPECT_EQ(result.rows_left_out, 0);
    EXPECT_EQ(table.Row(1), (Cells{" 0x181", "CAN 2.0B (29 bits)", "1", "0", "Input Register", "4", "10", "0", "a&b"}));
    EXPECT_EQ(table.Row(2), (Cells{"2", "CAN 2.0A (11 bits)", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(table.Row_Is_Blank(5));

    // The write table maps Type 0 to "Coil Status", 1 to "Holding Register" and 2 to an empty
    // cell. Its codes therefore differ from the read table's, where "Holding Register" is saved as
    // 2.
    Write_Text(dir / "var2.xml", Request_Xml(
        R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic="m"/>)"
        R"(<row COB="2" CAN_Type="1" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" Mnemonic=""/>)"
        R"(<row COB="3" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="1" Mnemonic=""/>)"));
    Request_Table write(Request_Kind::Write);
    Load_Request_File(dir / "var2.xml", write);
    EXPECT_EQ(write.Cell(1, Request_Col::Type), "Coil Status");
    EXPECT_EQ(write.Cell(2, Request_Col::Type), "Holding Register");
    EXPECT_EQ(write.Cell(2, Request_Col::CAN_Type), "CAN 2.0B (29 bits)");
    EXPECT_EQ(write.Cell(3, Request_Col::Type), "");
}

TEST(Request_Table, LoadErrorsNameFileRowAndAttributeAndKeepEarlierRows)
{
    // Each case pairs a faulty second row with the quoted attribute name the error must contain.
    // The faults are a missing Quantity or CycTime, a non-numeric CAN_Type, a missing ID_Modbus
    // and an empty Type; a missing Mnemonic or Max_Error is not one of them.
    struct Case {
        Request_Kind kind;
        std::string second_row;
        std::string attribute;
    };
    const Case cases[] = {
        {Request_Kind::Read, R"(<row COB="2" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" CycTime="0" Mnemonic=""/>)", "\"Quantity\""},
        {Request_Kind::Read, R"(<row COB="2" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" Mnemonic=""/>)", "\"CycTime\""},
        {Request_Kind::Read, R"(<row COB="2" CAN_Type="A" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" CycTime="0" Mnemonic=""/>)", "\"CAN_Type\""},
        {Request_Kind::Write, R"(<row COB="2" CAN_Type="0" Address_Word="0" Type="1" Quantity="1"/>)", "\"ID_Modbus\""},
        {Request_Kind::Write, R"(<row COB="2" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="" Quantity="1" Mnemonic=""/>)", "\"Type\""},
    };
    Temp_Folder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second_row);
        // A valid first row for the table kind; the write form carries no CycTime.
        const std::string first = c.kind == Request_Kind::Read
            ? R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" CycTime="0" Mnemonic="first"/>)"
            : R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" Mnemonic="first"/>)";
        Write_Text(dir / "var.xml", Request_Xml(first + c.second_row));
        Request_Table table(c.kind);
        try {
            Load_Request_File(dir / "var.xml", table);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find((dir / "var.xml").string()), std::string::npos) << text;
            EXPECT_NE(text.find("row 2"), std::string::npos) << text;
            EXPECT_NE(text.find(c.attribute), std::string::npos) << text;
        }
        // Row 1 stays loaded after the throw; the last column is the mnemonic in both kinds.
        EXPECT_EQ(table.Cell(1, table.Column_Count()), "first");
        EXPECT_TRUE(table.Row_Is_Blank(2));   // the failing row leaves nothing half-read
    }
}

TEST(Request_Table, DamagedFileShowsTheRowsCompleteBeforeTheDamageAndNamesIt)
{
    const std::string row1 = R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic="one"/>)";
    const std::string row2 = R"(<row COB="2" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic="two"/>)";
    const std::string cut3 = R"(<row COB="3" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic="thr)";
    // Each damaged text comes with the number of complete rows that must stay loaded. A damaged
    // row, like the one missing its '=', ends the load, so the intact row 2 after it is not loaded
    // either.
    const struct {
        std::string text;
        int rows;
    } cases[] = {
        {"<COB_Request>" + row1 + row2, 2},                               // cut after the last row
        {"<COB_Request>" + row1 + row2 + cut3, 2},                        // cut inside a value
        {"<COB_Request>" + row1 + row2 + cut3 + "ee\"", 2},              // cut before "/>"
        {"<COB_Request>" + row1 + row2 + "<<<</COB_Request>", 2},         // garbage after a row
        {"<COB_Request>" + row1 + R"(<row COB="2" CAN_Type "0"/>)" + row2, 1},   // damage inside a row
        {"<COB_Request>" + row1 + "<row COB=\"2\"></COB_Request>", 1},  // an element left open
        {"<COB_Request" + row1, 0},
        {"", 0},
    };
    Temp_Folder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write_Text(dir / "var2.xml", c.text);
        Request_Table table(Request_Kind::Write);
        try {
            Load_Request_File(dir / "var2.xml", table);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find((dir / "var2.xml").string()), std::string::npos) << e.what();
        }
        // With 0 rows loaded, row 1 itself must be blank.
        EXPECT_EQ(table.Used_Rows(), c.rows);
        if (c.rows >= 1) { EXPECT_EQ(table.Row(1), (Cells{"1", "CAN 2.0A (11 bits)", "1", "0", "Coil Status", "1", "one"})); }
        if (c.rows >= 2) { EXPECT_EQ(table.Cell(2, Request_Col::Write_Mnemonic), "two"); }
        EXPECT_TRUE(table.Row_Is_Blank(c.rows + 1));
    }
}

// The compiler ignores the mnemonic: a row without one is a row for the editor too.
TEST(Request_Table, RowWithoutMnemonicReadsAsEmptyAsTheCompilerCountsIt)
{
    Temp_Folder dir;
    std::string rows;
    // Five write rows, where only row 3 carries no Mnemonic attribute at all.
    for (int i = 1; i <= 5; ++i)
        rows += R"(<row COB=")" + std::to_string(i) + R"(" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1")" +
                (i == 3 ? std::string("/>") : R"( Mnemonic="m)" + std::to_string(i) + R"("/>)");
    Write_Text(dir / "var2.xml", Request_Xml(rows));
    Write_Text(dir / "var.xml", Request_Xml(
        R"(<row COB="9" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="1" Quantity="1" CycTime="0"/>)"));

    // The compiler is expected to count six, one for each row in the two files together, which the
    // editors below must match.
    const auto compiler = std::make_unique<Bin_Compiler>();
    compiler->Create_Bin(Configuration_Files(dir.Path()));
    EXPECT_EQ(compiler->Params().N_Polls, 6u);

    // Show loads the file into the editor's own table and returns the same load result as
    // Load_Request_File.
    Request_Editor write(Request_Kind::Write);
    EXPECT_EQ(write.Show(dir / "var2.xml").rows_loaded, 5);
    EXPECT_EQ(write.Table().Used_Rows(), 5);
    EXPECT_EQ(write.Table().Cell(3, Request_Col::Write_Mnemonic), "");
    EXPECT_EQ(write.Table().Cell(4, Request_Col::Write_Mnemonic), "m4");
    Request_Editor read(Request_Kind::Read);
    EXPECT_EQ(read.Show(dir / "var.xml").rows_loaded, 1);
    EXPECT_EQ(read.Table().Cell(1, Request_Col::Read_Mnemonic), "");

    // OK writes every row back, the one without a mnemonic with an empty one.
    EXPECT_FALSE(write.Check_And_Save(dir / "var2.xml").failure);
    // Recompiling after the save must give the same count as before it.
    compiler->Create_Bin(Configuration_Files(dir.Path()));
    EXPECT_EQ(compiler->Params().N_Polls, 6u);
    EXPECT_NE(Read_Text(dir / "var2.xml").find(R"(Quantity="1" Mnemonic=""/>)"), std::string::npos);
}

TEST(Request_Table, MoreThanFiveHundredRowsLoadsTheFirstAndCountsTheRest)
{
    Temp_Folder dir;
    std::string rows;
    // 503 rows against a table of 500: the first 500 load, and the three extra ones are only
    // counted in rows_left_out, without an exception.
    for (int i = 1; i <= 503; ++i)
        rows += R"(<row COB=")" + std::to_string(i) + R"(" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic=""/>)";
    Write_Text(dir / "var2.xml", Request_Xml(rows));
    Request_Table table(Request_Kind::Write);
    const Request_Load_Result result = Load_Request_File(dir / "var2.xml", table);
    EXPECT_EQ(result.rows_loaded, 500);
    EXPECT_EQ(result.rows_left_out, 3);
    EXPECT_EQ(table.Cell(500, Request_Col::COB), "500");
    EXPECT_EQ(table.Used_Rows(), 500);
}

TEST(Request_Table, SaveWritesRowsUpToTheFirstBlankCobId)
{
    Temp_Folder dir;
    Request_Table read(Request_Kind::Read);
    // Row 1 keeps the leading space in its COB-ID. Its mnemonic is escaped as &lt;, &amp; and
    // &quot;, while '>' is written as it stands. Row 3's COB-ID is only whitespace, so the save
    // stops there.
    read.Set_Row(1, {" 0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "", "<T&\">"});
    // A Type text not in the list is saved as code 3, and a CAN type of 29 bits as 1.
    read.Set_Row(2, {"2", "CAN 2.0B (29 bits)", "1", "0", "anything", "4", "0", "3", ""});
    read.Set_Row(3, {" \t", "CAN 2.0A (11 bits)", "1", "0", "Coil Status", "1", "0", "0", ""});
    read.Set_Row(4, Good_Read);   // after the blank COB-ID: gone
    Save_Request_File(dir / "var.xml", read);
    // The expected text has no declaration and no whitespace between elements, and a version
    // comment follows the root. CycTime and Max_Error are written as texts, empty ones included.
    EXPECT_EQ(Read_Text(dir / "var.xml"),
              "<COB_Request>"
              R"(<row COB=" 0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="" Mnemonic="&lt;T&amp;&quot;>"/>)"
              R"(<row COB="2" CAN_Type="1" ID_Modbus="1" Address_Word="0" Type="3" Quantity="4" CycTime="0" Max_Error="3" Mnemonic=""/>)"
              "</COB_Request><!--SW_VERSION = 2.000-->");

    Request_Table write(Request_Kind::Write);
    write.Set_Row(1, Good_Write);
    // In the write table an empty CAN_Type is saved as 1, "Coil Status" as 0 and "Holding
    // Register" as 1.
    write.Set_Row(2, {"3", "", "1", "0", "Coil Status", "1", ""});
    Save_Request_File(dir / "var2.xml", write);
    EXPECT_EQ(Read_Text(dir / "var2.xml"),
              "<COB_Request>"
              R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)"
              R"(<row COB="3" CAN_Type="1" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic=""/>)"
              "</COB_Request><!--SW_VERSION = 2.000-->");

    // Saved rows read back as they were, with the list texts that the codes stand for.
    Request_Table again(Request_Kind::Read);
    // Row 2's unlisted Type comes back as "Input Register", the text for code 3.
    Load_Request_File(dir / "var.xml", again);
    EXPECT_EQ(again.Row(1), read.Row(1));
    EXPECT_EQ(again.Cell(2, Request_Col::Type), "Input Register");
    EXPECT_EQ(again.Used_Rows(), 2);

    // An empty table still writes a file, with a self-closed root element.
    Save_Request_File(dir / "empty.xml", Request_Table(Request_Kind::Write));
    EXPECT_EQ(Read_Text(dir / "empty.xml"), "<COB_Request/><!--SW_VERSION = 2.000-->");
}

TEST(Request_Table, RowsNotSavedAfterTheFirstBlankCobId)
{
    // Expected values are {blank_row, count, first}: the first row with a blank COB-ID, the number
    // of later rows holding any non-whitespace cell, and the first of those rows. For example,
    // rows 1, 3 and 7 filled give {2, 2, 3}. A row with a blank COB-ID but other cells filled
    // counts, and so does a row holding only a mnemonic.
    const struct {
        const char* name;
        std::vector<std::pair<int, Cells>> rows;
        Rows_Not_Saved expected;
    } cases[] = {
        {"empty table", {}, {1, 0, 0}},
        {"rows up to the end", {{1, Good_Write}, {2, Good_Write}}, {3, 0, 0}},
        {"data after a blank row", {{1, Good_Write}, {3, Good_Write}, {7, Good_Write}}, {2, 2, 3}},
        {"only a mnemonic after it", {{1, Good_Write}, {4, {"", "", "", "", "", "", "note"}}}, {2, 1, 4}},
        {"blank COB-ID, other cells filled", {{2, {" ", "CAN 2.0A (11 bits)", "1", "", "", "", ""}}}, {1, 1, 2}},
        {"blanks only after it", {{1, Good_Write}, {5, {" ", "\t", "", "", "", "", " "}}}, {2, 0, 0}},
        {"row 500", {{500, Good_Write}}, {1, 1, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request_Table table(Request_Kind::Write);
        for (const auto& [row, cells] : c.rows) table.Set_Row(row, cells);
        const Rows_Not_Saved r = Rows_Not_Saved_On_Save(table);
        EXPECT_EQ(r.blank_row, c.expected.blank_row);
        EXPECT_EQ(r.count, c.expected.count);
        EXPECT_EQ(r.first, c.expected.first);
    }
    // With all 500 rows filled there is no blank COB-ID, so nothing is left out.
    Request_Table full(Request_Kind::Read);
    for (int row = 1; row <= Request_Rows; ++row) full.Set_Row(row, Good_Read);
    EXPECT_EQ(Rows_Not_Saved_On_Save(full).count, 0);

    // For {blank_row 4, count 12, first 17}, %1 takes the count and %2 the first row. %3 and a
    // lone '%' stay as they are.
    EXPECT_EQ(Rows_Not_Saved_Question("%1 rows from row %2 on; %3 and 100%", {4, 12, 17}),
              "12 rows from row 17 on; %3 and 100%");
}

TEST(Request_Table, FailedSaveNamesThePath)
{
    Temp_Folder dir;
    // The folder does not exist, so the save must throw a runtime_error that contains the full
    // path.
    const std::filesystem::path path = dir / "missing-folder" / "var.xml";
    try {
        Save_Request_File(path, Request_Table(Request_Kind::Read));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
}

// A table that only grew through the core (never through a window or an import, which cut
// or refuse long texts) is still never written larger than the readers take.
TEST(Request_Table, NothingIsWrittenThatTheReadersWouldRefuse)
{
    Temp_Folder dir;
    const std::filesystem::path path = dir / "var.xml";
    Write_Text(path, Request_Xml(""));
    Request_Table table(Request_Kind::Read);
    Cells row = Good_Read;
    row[Request_Col::Read_Mnemonic - 1] = std::string(8000, '&');   // 40000 bytes as XML
    // 500 rows of 40000-byte mnemonics make about 20000000 bytes, above the 16777216 in the
    // message, so the save must throw.
    for (int r = 1; r <= Request_Rows; ++r) table.Set_Row(r, row);
    try {
        Save_Request_File(path, table);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("more than the 16777216 bytes a reader takes"), std::string::npos) << e.what();
    }
    // The failed save leaves the earlier file unchanged.
    EXPECT_EQ(Read_Text(path), Request_Xml(""));
}

// Fixture with read-table rows 1 to 3 filled by Numbered cells. Copy_Buffer is cleared on both
// ends, so a copy made in one test cannot be pasted in the next.
class Row_Operations : public ::testing::Test {
protected:
    void SetUp() override
    {
        Copy_Buffer.clear();
        for (int r = 1; r <= 3; ++r) table.Set_Row(r, Numbered(r, 9));
    }
    void TearDown() override { Copy_Buffer.clear(); }

    Request_Table table{Request_Kind::Read};
};

TEST_F(Row_Operations, DeleteMovesRowsUp)
{
    // Deleting row 1 shifts rows 2 and 3 up by one and blanks row 3.
    Grid_Delete_Row(1, table);
    EXPECT_EQ(table.Row(1), Numbered(2, 9));
    EXPECT_EQ(table.Row(2), Numbered(3, 9));
    EXPECT_TRUE(table.Row_Is_Blank(3));

    table.Set_Row(500, Numbered(500, 9));
    table.Set_Row(499, Numbered(499, 9));
    // Deleting the last row only blanks it and leaves row 499 in place.
    Grid_Delete_Row(500, table);
    EXPECT_TRUE(table.Row_Is_Blank(500));
    EXPECT_EQ(table.Row(499), Numbered(499, 9));
}

TEST_F(Row_Operations, InsertMovesRowsDownAndLosesRowFiveHundred)
{
    table.Set_Row(500, Numbered(500, 9));
    table.Set_Row(499, Numbered(499, 9));
    // Inserting at 2 blanks row 2 and moves every row below down by one. Row 500 drops out, and
    // the old row 499 takes its place.
    Grid_Insert_Row(2, table);
    EXPECT_EQ(table.Row(1), Numbered(1, 9));
    EXPECT_TRUE(table.Row_Is_Blank(2));
    EXPECT_EQ(table.Row(3), Numbered(2, 9));
    EXPECT_EQ(table.Row(4), Numbered(3, 9));
    EXPECT_EQ(table.Row(500), Numbered(499, 9));
    // The empty row ends the table for check and save.
    EXPECT_EQ(table.Used_Rows(), 1);

    // Inserting at the last row only blanks row 500.
    Grid_Insert_Row(500, table);
    EXPECT_TRUE(table.Row_Is_Blank(500));
}

TEST_F(Row_Operations, CopyAndPasteOutcomes)
{
    Request_Editor editor(Request_Kind::Read);
    editor.Table().Set_Row(1, Numbered(1, 9));
    editor.Table().Set_Cell(3, Request_Col::Read_Mnemonic, "only a mnemonic");
    int questions = 0;
    // answer(yes) builds the confirmation callback: it checks the entry number passed in, counts
    // each question asked and returns yes.
    auto answer = [&](bool yes) {
        return [&questions, yes](int entry) {
            EXPECT_EQ(entry, 800);
            ++questions;
            return yes;
        };
    };

    // No Copy_Row has been made yet, so pasting reports No_Copy.
    EXPECT_EQ(editor.Paste_Row(2, answer(true)), Paste_Outcome::No_Copy);

    editor.Copy_Row(1);
    EXPECT_TRUE(editor.Do_Copy());
    EXPECT_EQ(editor.Paste_Row(2, answer(true)), Paste_Outcome::Pasted);   // empty row: no question
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(editor.Table().Row(2), Numbered(1, 9));
    EXPECT_EQ(editor.Paste_Row(4, answer(true)), Paste_Outcome::No_Copy);  // a copy pastes once

    editor.Copy_Row(1);
    // Row 3 holds only a mnemonic, so it is not empty and the paste asks first. A no leaves the
    // COB-ID empty and also ends the copy.
    EXPECT_EQ(editor.Paste_Row(3, answer(false)), Paste_Outcome::Not_Confirmed);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(editor.Table().Cell(3, Request_Col::COB), "");
    EXPECT_FALSE(editor.Do_Copy());

    editor.Copy_Row(1);
    EXPECT_EQ(editor.Paste_Row(3, answer(true)), Paste_Outcome::Pasted);
    EXPECT_EQ(editor.Table().Row(3), Numbered(1, 9));

    // A new showing of the window forgets the copy, though the buffer is still there.
    editor.Copy_Row(1);
    Temp_Folder dir;
    editor.Show(dir / "var.xml");
    EXPECT_FALSE(editor.Do_Copy());
    EXPECT_EQ(Copy_Buffer, Numbered(1, 9));
    EXPECT_EQ(editor.Paste_Row(1, answer(true)), Paste_Outcome::No_Copy);
}

TEST_F(Row_Operations, BufferOfTheOtherTableDoesNotFit)
{
    Grid_Copy_Row(table, 1);
    Request_Table write(Request_Kind::Write);
    // A nine-cell row copied from the read table does not fit the seven-cell write table, so the
    // paste reports Wrong_Size and writes nothing.
    EXPECT_EQ(Grid_Paste_Row(write, 1, true, [](int) { return true; }), Paste_Outcome::Wrong_Size);
    EXPECT_TRUE(write.Row_Is_Blank(1));
}

TEST(Grid_Enter_Key, MovesToTheNextCell)
{
    struct Case {
        bool jump;
        char key;
        Grid_Cell current;
        std::optional<Grid_Cell> next;
    };
    // With jumping on, Enter moves one column right. It wraps from column 9 to column 1 of the
    // next row, and from row 500 back to 1,1. Another key, or jumping turned off, gives nullopt.
    const Case cases[] = {
        {true, Enter_Key, {1, 1}, Grid_Cell{1, 2}},
        {true, Enter_Key, {7, 8}, Grid_Cell{7, 9}},
        {true, Enter_Key, {7, 9}, Grid_Cell{8, 1}},
        {true, Enter_Key, {500, 9}, Grid_Cell{1, 1}},
        {true, Enter_Key, {0, 3}, Grid_Cell{0, 3}},    // swallowed without a move
        {true, 'a', {1, 1}, std::nullopt},
        {false, Enter_Key, {1, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current.row) + "," + std::to_string(c.current.column));
        EXPECT_EQ(Grid_Enter_Key(c.jump, c.key, c.current, 9), c.next);
    }
}

} // namespace
