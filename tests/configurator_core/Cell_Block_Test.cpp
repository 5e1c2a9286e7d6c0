#include "Cell_Block.h"

#include <gtest/gtest.h>

namespace {

using Block = std::vector<std::vector<std::string>>;

TEST(Cell_Block, ClipboardTextBothWays)
{
    Request_Table table(Request_Kind::Write);
    table.Set_Row(1, {"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", "tab\there"});
    table.Set_Row(2, {"0x202", "CAN 2.0B (29 bits)", "2", "17", "Coil Status", "8", ""});
    const std::string text = Cell_Block_Text(table, {1, 5, 2, 7});
    EXPECT_EQ(text, "Holding Register\t2\t\"tab\there\"\nCoil Status\t8\t\n");
    EXPECT_EQ(Parse_Cell_Block(text), (Block{{"Holding Register", "2", "tab\there"}, {"Coil Status", "8", ""}}));
    // Spreadsheets end lines with CR LF; a stray quote is taken as it stands.
    EXPECT_EQ(Parse_Cell_Block("a\tb\r\nc\td\r\n"), (Block{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(Parse_Cell_Block("5\" pipe\t\"x\r\ny"), (Block{{"5\" pipe", "\"x"}, {"y"}}));
    EXPECT_TRUE(Parse_Cell_Block("").empty());
}

TEST(Cell_Block, PasteAtTheCellDropsWhatFallsOutside)
{
    Request_Table table(Request_Kind::Write);
    int asked = 0;
    const auto yes = [&](int entry) {
        EXPECT_EQ(entry, Paste_Entry::Overwrite_Question);
        ++asked;
        return true;
    };
    // Three columns from column 6 of row 499: two columns and two rows fit.
    const Block_Paste first = Grid_Paste_Block(table, {499, 6}, {{"4", "a", "x"}, {"5", "b", "y"}, {"6", "c", "z"}}, yes);
    EXPECT_TRUE(first.pasted);
    EXPECT_EQ(first.dropped, 5);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(table.Row(499), (std::vector<std::string>{"", "", "", "", "", "4", "a"}));
    EXPECT_EQ(table.Row(500), (std::vector<std::string>{"", "", "", "", "", "5", "b"}));

    // List cells take a list text or a code; anything else leaves them empty.
    const Block_Paste lists = Grid_Paste_Block(table, {1, 0}, {{"0x201", "1", "1", "16", "coil status", "2"},
                                                               {"0x202", "CAN 2.0A (11 bits)", "1", "0", "7", "1"}}, yes);
    EXPECT_EQ(lists.unlisted, 1);
    EXPECT_EQ(table.Row(1), (std::vector<std::string>{"0x201", "CAN 2.0B (29 bits)", "1", "16", "Coil Status", "2", ""}));
    EXPECT_EQ(table.Cell(2, Request_Col::Type), "");

    // A text longer than a cell holds is cut and counted; a list cell takes no text that long.
    const std::string huge(5u << 20, 'x');
    const Block_Paste cut = Grid_Paste_Block(table, {3, 5}, {{huge, "1", huge}}, yes);
    EXPECT_EQ(cut.cut, 1);
    EXPECT_EQ(cut.unlisted, 1);
    EXPECT_EQ(table.Cell(3, Request_Col::Write_Mnemonic), std::string(Max_Cell_Chars, 'x'));
    EXPECT_EQ(table.Cell(3, Request_Col::Type), "");
    // Bytes outside UTF-8 count one character each, as they are shown.
    EXPECT_EQ(Grid_Paste_Block(table, {4, 7}, {{std::string(1000, '\x80')}}, yes).cut, 1);
    EXPECT_EQ(table.Cell(4, Request_Col::Write_Mnemonic), std::string(Max_Cell_Chars, '\x80'));
}

TEST(Cell_Block, OverUsedRowsAsksFirst)
{
    Request_Table table(Request_Kind::Read);
    table.Set_Cell(3, Request_Col::Read_Mnemonic, "in use");
    int asked = 0;
    const Block_Paste declined = Grid_Paste_Block(table, {2, 1}, {{"1"}, {"2"}}, [&](int) { ++asked; return false; });
    EXPECT_FALSE(declined.pasted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(table.Cell(2, Request_Col::COB), "");

    const Block_Paste accepted = Grid_Paste_Block(table, {2, 1}, {{"1"}, {"2"}}, [&](int) { ++asked; return true; });
    EXPECT_TRUE(accepted.pasted);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(table.Cell(3, Request_Col::COB), "2");
    EXPECT_EQ(table.Cell(3, Request_Col::Read_Mnemonic), "in use");

    // Into empty rows: no question.
    Grid_Paste_Block(table, {10, 1}, {{"x"}}, [&](int) { ++asked; return false; });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(table.Cell(10, Request_Col::COB), "x");
}

} // namespace
